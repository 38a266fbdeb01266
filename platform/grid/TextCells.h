#pragma once
// The texts of one column: every text in one character buffer, each cell an
// offset and a length into it, so a cell costs 8 bytes plus its characters.

#include "platform/core/Api.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PLATFORM_API TTextCells {
public:
    int Count() const { return static_cast<int>(FCells.size()); }
    // Cells beyond the old count start empty.
    void Resize(int count);
    // Removes every cell and gives the memory back.
    void Clear();
    // Valid until the next write.
    std::string_view Get(int index) const;
    void Set(int index, std::string_view text);

private:
    struct TSpan {
        uint32_t Start = 0, Length = 0;
    };
    // Rewrites the buffer with the live texts only.
    void Compact();
    std::vector<TSpan> FCells;
    std::string FChars;
    size_t FGarbage = 0; // characters no cell refers to any more
};
