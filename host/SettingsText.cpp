#include "host/SettingsText.h"

#include "platform/core/StringList.h"

#include <QString>
#include <QStringDecoder>

namespace {

bool Decodes(QStringDecoder::Encoding encoding, const std::string& bytes)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

bool DecodesAsGb18030(const std::string& bytes, QString& text)
{
    QStringDecoder decoder("GB18030", QStringDecoder::Flag::Stateless);
    text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    return !decoder.hasError();
}

bool HasControlCharacter(const QString& line)
{
    for (QChar c : line)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r')) || c.unicode() == 0x7f)
            return true;
    return false;
}

bool IsSectionKeyOrComment(const std::string& trimmed)
{
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
        return true;
    if (trimmed.front() == '[')
        return trimmed.back() == ']' && !Trim(trimmed.substr(1, trimmed.size() - 2)).empty();
    const size_t eq = trimmed.find('=');
    return eq != std::string::npos && !Trim(trimmed.substr(0, eq)).empty();
}

} // namespace

bool CheckSettingsText(const std::string& bytes, std::string& error)
{
    const bool utf8 = Decodes(QStringDecoder::Utf8, bytes);
    size_t from = 0;
    for (int number = 1; from <= bytes.size(); ++number) {
        size_t end = bytes.find('\n', from);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string raw = bytes.substr(from, end - from);
        from = end + 1;
        QString line;
        if (utf8)
            line = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
        if (utf8 && number == 1 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if ((!utf8 && !DecodesAsGb18030(raw, line)) || HasControlCharacter(line)) {
            error = "line " + std::to_string(number) + " is not text in UTF-8 or GB18030";
            return false;
        }
        if (!IsSectionKeyOrComment(Trim(line.toStdString()))) {
            error = "line " + std::to_string(number) + " is neither a section, a key nor a comment";
            return false;
        }
    }
    return true;
}
