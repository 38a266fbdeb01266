#pragma once
// A read-only initialisation file: [section] lines followed by key=value lines.
// Section and key names compare without regard to letter case. The file is read
// once, when the object is made; a missing or unreadable file reads as empty.
// Text is taken as UTF-8 when the bytes are valid UTF-8, else as GB18030.

#include "platform/core/Object.h"

#include <map>
#include <string>
#include <utility>

class PLATFORM_API TIniFile : public TObject {
    T_CLASS(TIniFile, TObject)
public:
    explicit TIniFile(const std::string& fileName);

    const std::string& FileName() const { return FFileName; }
    // The value of the first such key in the section, or defaultValue when there is none.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // defaultValue also when the value is not a decimal integer in 32-bit range.
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;

    // Decodes file contents: UTF-8 (a leading byte order mark dropped) when valid, else GB18030.
    static std::string DecodeText(const std::string& bytes);

private:
    using TKey = std::pair<std::string, std::string>; // section and key, case folded
    const std::string* Find(const std::string& section, const std::string& key) const;
    void Parse(const std::string& text);

    std::string FFileName;
    std::map<TKey, std::string> FValues;
};
