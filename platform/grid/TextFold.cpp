/*
 * Folds UTF-8 text byte by byte in one pass, replacing the three-byte forms it knows by one ASCII
 * byte and copying the rest, so the result is never longer than the input.
 */
#include "platform/grid/TextFold.h"

void AppendFolded(std::string_view text, std::string& out)
{
    const size_t size = text.size();
    for (size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : static_cast<char>(c));
            continue;
        }
        // A sequence cut off at the end of the text is copied as it is.
        if (i + 2 < size) {
            const auto c1 = static_cast<unsigned char>(text[i + 1]);
            const auto c2 = static_cast<unsigned char>(text[i + 2]);
            // U+3000: E3 80 80. U+FF01-FF3F: EF BC 81-BF. U+FF40-FF5E: EF BD 80-9E.
            if (c == 0xE3 && c1 == 0x80 && c2 == 0x80) {
                out.push_back(' ');
                i += 2;
                continue;
            }
            if (c == 0xEF && ((c1 == 0xBC && c2 >= 0x81 && c2 <= 0xBF) || (c1 == 0xBD && c2 >= 0x80 && c2 <= 0x9E))) {
                // EF BC A1 gives A1 - 80 + 20 = 41, "A", which is then lowered to "a"; EF BD 9E
                // gives 7E, "~".
                const unsigned ascii = (c1 == 0xBC ? c2 - 0x80 + 0x20 : c2 - 0x80 + 0x60);
                out.push_back(ascii >= 'A' && ascii <= 'Z' ? static_cast<char>(ascii + ('a' - 'A'))
                                                           : static_cast<char>(ascii));
                // The loop's own step skips the third byte.
                i += 2;
                continue;
            }
        }
        out.push_back(static_cast<char>(c));
    }
}

std::string FoldedText(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    AppendFolded(text, out);
    return out;
}
