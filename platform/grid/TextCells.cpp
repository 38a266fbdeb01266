#include "platform/grid/TextCells.h"

#include "platform/core/Exception.h"
#include "platform/grid/CellVector.h"

#include <limits>

void TTextCells::Resize(int count)
{
    if (count < Count())
        for (size_t i = static_cast<size_t>(count); i < FCells.size(); ++i)
            FGarbage += FCells[i].Length;
    ResizeCellVector(FCells, static_cast<size_t>(count), TSpan{});
}

void TTextCells::Clear()
{
    std::vector<TSpan>().swap(FCells);
    std::string().swap(FChars);
    FGarbage = 0;
}

std::string_view TTextCells::Get(int index) const
{
    const TSpan& span = FCells[static_cast<size_t>(index)];
    return std::string_view(FChars).substr(span.Start, span.Length);
}

void TTextCells::Set(int index, std::string_view text)
{
    TSpan& span = FCells[static_cast<size_t>(index)];
    if (text.size() <= span.Length) {
        FChars.replace(span.Start, text.size(), text);
        FGarbage += span.Length - text.size();
        span.Length = static_cast<uint32_t>(text.size());
        return;
    }
    constexpr size_t limit = std::numeric_limits<uint32_t>::max();
    if (FGarbage > FChars.size() / 2 || FChars.size() + text.size() > limit)
        Compact();
    if (FChars.size() + text.size() > limit)
        throw Exception("Out of memory for the texts of a grid column");
    TSpan& target = FCells[static_cast<size_t>(index)];
    FGarbage += target.Length;
    target.Start = static_cast<uint32_t>(FChars.size());
    target.Length = static_cast<uint32_t>(text.size());
    FChars.append(text);
}

void TTextCells::Compact()
{
    std::string chars;
    chars.reserve(FChars.size() - FGarbage);
    for (TSpan& span : FCells) {
        uint32_t start = static_cast<uint32_t>(chars.size());
        chars.append(FChars, span.Start, span.Length);
        span.Start = span.Length ? start : 0;
    }
    FChars.swap(chars);
    FGarbage = 0;
}
