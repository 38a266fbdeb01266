/*
 * Keeps settings in memory as sections of keys with text values, backed by an INI file in the
 * user's configuration folder. The constructor loads the file into FValues; reading, writing and
 * erasing then touch only that map, and changes reach the disk when Save rewrites the file from
 * it. Two helpers turn a list of names into one comma-separated text and back.
 */
#include "platform/core/UserSettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

#include <charconv>

namespace {

QString ToQ(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TUserSettings::TUserSettings(const std::string& fileName)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    FPath = QDir(folder).filePath(ToQ(fileName)).toStdString();
    QSettings file(ToQ(FPath), QSettings::IniFormat);
    for (const QString& group : file.childGroups()) {
        file.beginGroup(group);
        auto& keys = FValues[group.toStdString()];
        for (const QString& key : file.childKeys())
            keys[key.toStdString()] = file.value(key).toString().toStdString();
        file.endGroup();
    }
}

std::optional<std::string> TUserSettings::Read(const std::string& section, const std::string& key) const
{
    auto found = FValues.find(section);
    if (found == FValues.end())
        return std::nullopt;
    auto value = found->second.find(key);
    if (value == found->second.end())
        return std::nullopt;
    return value->second;
}

std::optional<int> TUserSettings::ReadInteger(const std::string& section, const std::string& key) const
{
    const std::optional<std::string> text = Read(section, key);
    if (!text)
        return std::nullopt;
    int value = 0;
    const char* end = text->data() + text->size();
    auto [stop, code] = std::from_chars(text->data(), end, value);
    // The whole text must be a number: for "12px" parsing stops at the p, so the result is nullopt
    // and not 12. A number too large for int sets code and is refused as well. Callers can't tell
    // a malformed value from a missing one.
    if (code != std::errc() || stop != end || text->empty())
        return std::nullopt;
    return value;
}

void TUserSettings::Write(const std::string& section, const std::string& key, const std::string& value)
{
    // Creates the section and the key when they are new, and replaces the value otherwise.
    FValues[section][key] = value;
}

void TUserSettings::WriteInteger(const std::string& section, const std::string& key, int value)
{
    Write(section, key, std::to_string(value));
}

void TUserSettings::EraseSection(const std::string& section)
{
    FValues.erase(section);
}

bool TUserSettings::Save() const
{
    QSettings file(ToQ(FPath), QSettings::IniFormat);
    // QSettings starts from what the file already holds, so without this an erased section would
    // come back.
    file.clear();
    for (const auto& [section, keys] : FValues) {
        file.beginGroup(ToQ(section));
        for (const auto& [key, value] : keys)
            file.setValue(ToQ(key), ToQ(value));
        file.endGroup();
    }
    // QSettings delays its writing; only after sync does the status tell whether the file was
    // written.
    file.sync();
    return file.status() == QSettings::NoError;
}

// The names must not contain commas, because SplitNames cuts at each one.
std::string JoinNames(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? "," : "") + names[i];
    return text;
}

std::vector<std::string> SplitNames(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
        const size_t comma = text.find(',', start);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        // Empty pieces are dropped: "a,,b" gives a and b. After the comma in "a," start equals the
        // size, so the last pass adds nothing and leaves the loop.
        if (end > start)
            names.push_back(text.substr(start, end - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return names;
}
