/*
 * Splits a settings file into lines, decodes and classifies each, and stops at the first that is
 * not acceptable. CheckSettingsText fills KeyLines and the two flags as it goes, so after a
 * failure they cover just part of the file. Section and key names are folded before they are
 * stored, and Line folds its arguments the same way to find them.
 */
#include "host/SettingsText.h"

#include "platform/core/StringList.h"

#include <QRegularExpression>
#include <QString>
#include <QStringDecoder>

namespace {

bool Decodes(QStringDecoder::Encoding encoding, const std::string& bytes)
{
    // decode returns a lazy object, so it must be turned into a QString before hasError means
    // anything. Stateless makes a sequence cut off at the end count as an error.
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
    // A carriage return passes because lines are split at the newline alone and keep it in files
    // with CRLF.
    for (QChar c : line)
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\r')) || c.unicode() == 0x7f)
            return true;
    return false;
}

bool IsComment(const std::string& trimmed)
{
    return trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#';
}

bool IsSection(const std::string& trimmed)
{
    // Needs a non-empty text, which the IsComment test before it ensures. "[ ]" has no name and is
    // no section.
    return trimmed.front() == '[' && trimmed.back() == ']' && !Trim(trimmed.substr(1, trimmed.size() - 2)).empty();
}

std::string Fold(const std::string& name)
{
    return QString::fromStdString(name).toCaseFolded().toStdString();
}

bool HoldsPassword(const QString& line)
{
    // The character required before the word keeps "MyPwd=" out, while "Server=a;Pwd = b" matches.
    static const QRegularExpression key(QStringLiteral("(^|[;\\s\"'])(password|pwd)\\s*="),
                                        QRegularExpression::CaseInsensitiveOption);
    return key.match(line).hasMatch();
}

} // namespace

int TSettingsText::Line(const std::string& section, const std::string& key) const
{
    auto found = KeyLines.find({Fold(section), Fold(key)});
    return found == KeyLines.end() ? 0 : found->second;
}

bool CheckSettingsText(const std::string& bytes, TSettingsText& text, std::string& error)
{
    // The encoding is chosen for the whole file: one invalid sequence anywhere makes every line be
    // read as GB18030.
    const bool utf8 = Decodes(QStringDecoder::Utf8, bytes);
    std::string section;
    std::string sectionName;
    size_t from = 0;
    // "a=1\n" has 4 bytes, so a second pass from 4 sees an empty line, which counts as a comment.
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
        const std::string at = "line " + std::to_string(number);
        if ((!utf8 && !DecodesAsGb18030(raw, line)) || HasControlCharacter(line)) {
            error = at + " is not text in UTF-8 or GB18030";
            return false;
        }
        const std::string trimmed = Trim(line.toStdString());
        if (IsComment(trimmed))
            continue;
        if (IsSection(trimmed)) {
            sectionName = Trim(trimmed.substr(1, trimmed.size() - 2));
            section = Fold(sectionName);
            continue;
        }
        const size_t eq = trimmed.find('=');
        const std::string key = eq == std::string::npos ? std::string() : Trim(trimmed.substr(0, eq));
        if (trimmed.front() == '[' || key.empty()) {
            error = at + " is neither a section, a key nor a comment";
            return false;
        }
        // emplace keeps the first entry, so known gives the earlier line. Keys before the first
        // section are stored under an empty section name.
        const auto [known, added] = text.KeyLines.emplace(std::make_pair(section, Fold(key)), number);
        if (!added) {
            error = at + " repeats the key " + key + " of [" + sectionName + "] (first on line " +
                    std::to_string(known->second) + ")";
            return false;
        }
        text.HoldsPassword = text.HoldsPassword || HoldsPassword(line);
        text.NamesPlugIn = text.NamesPlugIn || SameTextAscii(key, "PlugIn");
    }
    return true;
}
