#pragma once
// The texts of one column. Each distinct text is kept once, in one character
// buffer; a cell holds the number of its text in a code vector 1, 2 or 4 bytes
// wide. While a column's texts repeat (names and codes), a new text is looked
// up so that equal texts share one number; a column whose texts hardly repeat
// (keys, row numbers) stops looking up and numbers each new text on its own.

#include "platform/core/Api.h"
#include "platform/grid/CodeVector.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class PLATFORM_API TTextCells {
public:
    int Count() const { return static_cast<int>(FCodes.Size()); }
    // Cells beyond the old count start empty.
    void Resize(int count);
    // Room for count cells; at Count() or below it gives back all unused room.
    void Reserve(int count);
    // Removes every cell and gives the memory back.
    void Clear();
    // Valid until the next write.
    std::string_view Get(int index) const
    {
        const uint32_t text = FCodes.Get(static_cast<size_t>(index));
        return std::string_view(FChars).substr(FStarts[text], FStarts[text + 1] - FStarts[text]);
    }
    void Set(int index, std::string_view text);
    // A key per cell whose order is that of the cells' texts, byte by byte
    // (so in code point order), equal for equal texts; the empty text has the smallest.
    void SortKeys(std::vector<double>& keys) const;

    // Cells hold the number of their text, 0 for the empty text; numbers are
    // valid until the next write.
    uint32_t Code(int index) const { return FCodes.Get(static_cast<size_t>(index)); }
    size_t TextCount() const { return Texts(); }
    std::string_view Text(uint32_t code) const { return TextAt(code); }
    // By text number: whether the text, folded for search (TextFold.h),
    // contains needle, which is folded already. Each text is folded once and
    // kept folded until the texts are renumbered; a needle that contains the
    // previous one searches only the texts that one was found in.
    std::vector<char> TextsContaining(std::string_view needle) const;

private:
    size_t Texts() const { return FStarts.size() - 1; }
    std::string_view TextAt(uint32_t text) const
    {
        return std::string_view(FChars).substr(FStarts[text], FStarts[text + 1] - FStarts[text]);
    }
    uint32_t Intern(std::string_view text);
    uint32_t Append(std::string_view text);
    void Index(uint32_t text, uint64_t hash);
    void BuildIndex();
    // Marks in found the texts first..last - 1 that contain needle.
    void MarkRun(size_t first, size_t last, std::string_view needle, std::vector<char>& found) const;
    // Keeps only the texts some cell holds.
    void Compact();

    TCodeVector FCodes;
    std::string FChars;
    std::vector<uint32_t> FStarts{0, 0}; // text i spans FStarts[i]..FStarts[i + 1]; text 0 is ""
    // Open addressing over the texts: a slot holds the text's number in its
    // low half and the high half of the text's hash above it; 0 marks a free slot.
    std::vector<uint64_t> FSlots;
    mutable std::string FFolded;                  // the texts folded, in their order
    mutable std::vector<uint32_t> FFoldedStarts{0}; // text i folded spans FFoldedStarts[i]..[i + 1]
    mutable std::string FLastNeedle;      // of the last search, with what it found by text
    mutable std::vector<char> FLastFound;
    bool FLookup = true;
    // The text set last and where it lies in FChars, compared first without
    // looking at FStarts.
    uint32_t FLast = 0, FLastStart = 0, FLastSize = 0;
    uint32_t Remember(uint32_t text);
};
