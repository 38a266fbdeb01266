/*
 * Loads a file once into a map from section and key to value, then answers every lookup from that
 * map. The constructor reads the bytes, DecodeText turns them into UTF-8 and Parse fills FValues.
 * Parse and Find must fold names in the same way, or stored keys would no longer be found.
 */
#include "platform/core/IniFile.h"

#include "platform/core/StringList.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>

#include <charconv>

T_CLASS_IMPL(TIniFile)

namespace {

std::string Fold(const std::string& name)
{
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toCaseFolded().toStdString();
}

// A value enclosed in a matching pair of quotes loses them, as the system's reader does.
std::string Unquote(std::string value)
{
    // The length check keeps a lone quote, which is both first and last character, from being
    // taken for a pair.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

} // namespace

TIniFile::TIniFile(const std::string& fileName) : FFileName(fileName)
{
    QFile file(QString::fromStdString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray bytes = file.readAll();
    Parse(DecodeText(bytes.toStdString()));
}

std::string TIniFile::DecodeText(const std::string& bytes)
{
    QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call, so such bytes go to GB18030.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) {
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text.toStdString();
    }
    QStringDecoder gb("GB18030");
    return QString(gb.decode(view)).toStdString();
}

void TIniFile::Parse(const std::string& text)
{
    std::string section;
    bool inSection = false;
    size_t pos = 0;
    // The last line needs no line break: for "a\nb" pos goes 0, 2, 4 and the loop ends, as 4 is
    // past the size of 3.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = Trim(text.substr(pos, end - pos));
        pos = end + 1;
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            // A header without its closing bracket is skipped, and the lines after it still belong
            // to the previous section.
            size_t close = line.find(']');
            if (close == std::string::npos)
                continue;
            section = Fold(Trim(line.substr(1, close - 1)));
            inSection = true;
            continue;
        }
        size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos)
            continue;
        // emplace leaves an existing entry alone, so the first of several equal keys wins, even
        // across repeated sections. The split is at the first equals sign: a=b=c gives key a and
        // value b=c.
        FValues.emplace(TKey(section, Fold(Trim(line.substr(0, eq)))), Unquote(Trim(line.substr(eq + 1))));
    }
}

const std::string* TIniFile::Find(const std::string& section, const std::string& key) const
{
    auto it = FValues.find(TKey(Fold(section), Fold(key)));
    return it == FValues.end() ? nullptr : &it->second;
}

std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& defaultValue) const
{
    const std::string* value = Find(section, key);
    return value ? *value : defaultValue;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    const std::string* text = Find(section, key);
    if (!text)
        return defaultValue;
    const char* begin = text->data();
    const char* end = begin + text->size();
    // from_chars accepts no plus sign, so one is stepped over: "+7" reads as 7, while "+-7" keeps
    // its plus and fails.
    if (end - begin > 1 && *begin == '+' && begin[1] != '-')
        ++begin;
    int value = 0;
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // Both tests are needed: ec reports an overflow or a missing number, and ptr short of end
    // reveals trailing text as in "12ab".
    if (ec != std::errc() || ptr != end)
        return defaultValue;
    return value;
}
