/*
 * Replaces a secret by *** where it stands as a value of its own. HideSecret walks through the
 * occurrences and StandsAlone looks at the bytes on both sides; for a short secret
 * FollowsPasswordKey must also find a password key in front of it.
 */
#include "platform/core/Secrets.h"

#include "platform/core/StringList.h"

#include <cctype>

namespace {

constexpr size_t ShortSecret = 4;

// Bytes of multi-byte UTF-8 characters count as boundaries, so a secret directly beside an
// accented letter is still hidden.
bool IsWordByte(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return u < 0x80 && (std::isalnum(u) || u == '_');
}

bool StandsAlone(const std::string& text, size_t at, size_t length)
{
    const size_t end = at + length;
    return (at == 0 || !IsWordByte(text[at - 1])) && (end == text.size() || !IsWordByte(text[end]));
}

// Whether the text before at reads "Password=", "PWD =", "password='" and the like.
bool FollowsPasswordKey(const std::string& text, size_t at)
{
    // Reads backwards: in PWD = 'ab', with at on the a, it steps over the quote, the space, the
    // equals sign and the next space, which leaves PWD as the key.
    size_t i = at;
    if (i > 0 && (text[i - 1] == '"' || text[i - 1] == '\'' || text[i - 1] == '{'))
        --i;
    while (i > 0 && text[i - 1] == ' ')
        --i;
    if (i == 0 || text[i - 1] != '=')
        return false;
    --i;
    while (i > 0 && text[i - 1] == ' ')
        --i;
    const size_t keyEnd = i;
    while (i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1])))
        --i;
    // The letters must not continue a longer word: in my_pwd=ab they follow an underscore, so this
    // is not a password key.
    if (i > 0 && IsWordByte(text[i - 1]))
        return false;
    const std::string key = text.substr(i, keyEnd - i);
    return SameTextAscii(key, "Password") || SameTextAscii(key, "PWD");
}

} // namespace

std::string HideSecret(std::string text, const std::string& secret)
{
    if (secret.empty())
        return text;
    size_t at = text.find(secret);
    while (at != std::string::npos) {
        if (StandsAlone(text, at, secret.size()) &&
            (secret.size() >= ShortSecret || FollowsPasswordKey(text, at))) {
            text.replace(at, secret.size(), "***");
            // Goes on behind the three asterisks; otherwise a secret such as * would be found in
            // its own replacement again and again.
            at = text.find(secret, at + 3);
        } else {
            at = text.find(secret, at + 1);
        }
    }
    return text;
}
