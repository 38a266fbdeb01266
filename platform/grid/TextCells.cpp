#include "platform/grid/TextCells.h"

#include "platform/core/Exception.h"
#include "platform/grid/TextFold.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <limits>

namespace {
// Below this many distinct texts a column always looks texts up.
constexpr size_t LookupFloor = 4096;
constexpr uint64_t TagBits = 0xFFFFFFFF00000000ull;

uint64_t Load8(const char* at)
{
    uint64_t word;
    std::memcpy(&word, at, 8);
    return word;
}

uint64_t Load4(const char* at)
{
    uint32_t word;
    std::memcpy(&word, at, 4);
    return word;
}

// Whether the size bytes at a and b are equal, compared inline a word at a
// time (the last word overlapping): the texts of cells are short.
bool SameBytes(const char* a, const char* b, size_t size)
{
    if (size >= 8) {
        for (size_t at = 0; at + 8 < size; at += 8)
            if (Load8(a + at) != Load8(b + at))
                return false;
        return Load8(a + size - 8) == Load8(b + size - 8);
    }
    if (size >= 4)
        return Load4(a) == Load4(b) && Load4(a + size - 4) == Load4(b + size - 4);
    for (size_t at = 0; at < size; ++at)
        if (a[at] != b[at])
            return false;
    return true;
}

// A quick hash for the short texts of grid cells: eight bytes at a time (the
// last eight overlapping), then a finaliser that spreads every bit over all.
uint64_t HashOf(std::string_view text)
{
    const char* chars = text.data();
    const size_t size = text.size();
    uint64_t hash = size * 0x9E3779B97F4A7C15ull;
    if (size >= 8) {
        for (size_t at = 0; at + 8 < size; at += 8) {
            hash = (hash ^ Load8(chars + at)) * 0x9FB21C651E98DF25ull;
            hash ^= hash >> 32;
        }
        hash ^= Load8(chars + size - 8);
    } else if (size >= 4) {
        hash ^= Load4(chars) << 32 | Load4(chars + size - 4);
    } else if (size > 0) {
        hash ^= uint64_t(uint8_t(chars[0])) << 16 | uint64_t(uint8_t(chars[size / 2])) << 8 | uint8_t(chars[size - 1]);
    }
    hash ^= hash >> 30;
    hash *= 0xBF58476D1CE4E5B9ull;
    hash ^= hash >> 27;
    hash *= 0x94D049BB133111EBull;
    return hash ^ (hash >> 31);
}
} // namespace

void TTextCells::Resize(int count)
{
    // Grows by at least an eighth, so that adding rows one at a time does not reserve each time:
    // with room for 8000, asking for 8001 reserves 9000.
    if (static_cast<size_t>(count) > FCodes.Capacity())
        FCodes.Reserve(std::max<size_t>(count, FCodes.Capacity() + FCodes.Capacity() / 8));
    FCodes.Resize(static_cast<size_t>(count));
}

void TTextCells::Reserve(int count)
{
    FCodes.Reserve(static_cast<size_t>(count));
    if (count <= Count()) {
        FChars.shrink_to_fit();
        FStarts.shrink_to_fit();
        std::vector<uint64_t>().swap(FSlots);
    }
}

void TTextCells::Clear()
{
    FCodes.Clear();
    std::string().swap(FChars);
    FStarts.assign({0, 0});
    FStarts.shrink_to_fit();
    std::vector<uint64_t>().swap(FSlots);
    FLookup = true;
    Remember(0);
    std::string().swap(FFolded);
    FFoldedStarts.assign({0});
    FLastNeedle.clear();
    std::vector<char>().swap(FLastFound);
}

void TTextCells::Set(int index, std::string_view text)
{
    // Intern may renumber the cells through Compact, so the code is stored only after it returns.
    // With 1000 cells the check below compacts above 3024 texts.
    FCodes.Set(static_cast<size_t>(index), Intern(text));
    // Rewritten cells leave texts no cell holds; once they may be half of all, they go.
    if (Texts() > 2 * FCodes.Size() + 1024)
        Compact();
}

void TTextCells::SortKeys(std::vector<double>& keys) const
{
    // Each distinct text is ranked once; the cells take their text's rank.
    std::vector<uint32_t> texts(Texts());
    std::iota(texts.begin(), texts.end(), 0u);
    std::sort(texts.begin(), texts.end(), [this](uint32_t a, uint32_t b) { return TextAt(a) < TextAt(b); });
    // A column that stopped looking texts up may hold a text more than once:
    // equal texts share a rank, so that equal cells keep the order they were added in.
    std::vector<uint32_t> ranks(texts.size());
    uint32_t rank = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0 && TextAt(texts[i]) != TextAt(texts[i - 1]))
            ++rank;
        ranks[texts[i]] = rank;
    }
    keys.resize(FCodes.Size());
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = ranks[FCodes.Get(i)];
}

uint32_t TTextCells::Intern(std::string_view text)
{
    if (text.empty())
        return 0;
    // Lists sorted by their codes repeat a text over runs of rows.
    if (text.size() == FLastSize && SameBytes(FChars.data() + FLastStart, text.data(), text.size()))
        return FLast;
    if (!FLookup)
        return Remember(Append(text));
    if (FSlots.empty())
        BuildIndex();
    const uint64_t hash = HashOf(text);
    const size_t mask = FSlots.size() - 1;
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const uint64_t entry = FSlots[slot];
        if (entry == 0)
            break;
        const auto found = static_cast<uint32_t>(entry);
        if ((entry & TagBits) == (hash & TagBits) && FStarts[found + 1] - FStarts[found] == text.size() &&
            SameBytes(FChars.data() + FStarts[found], text.data(), text.size()))
            return Remember(found);
    }
    const uint32_t added = Remember(Append(text));
    if (Texts() > LookupFloor && Texts() * 2 > FCodes.Size()) {
        // More than half of the cells hold texts of their own.
        FLookup = false;
        std::vector<uint64_t>().swap(FSlots);
    } else if (Texts() * 2 > FSlots.size()) {
        BuildIndex();
    } else {
        Index(added, hash);
    }
    return added;
}

uint32_t TTextCells::Remember(uint32_t text)
{
    FLast = text;
    FLastStart = FStarts[text];
    FLastSize = FStarts[text + 1] - FStarts[text];
    return text;
}

uint32_t TTextCells::Append(std::string_view text)
{
    constexpr size_t limit = std::numeric_limits<uint32_t>::max();
    // Starts are 32-bit offsets, so the characters must not outgrow them; texts no cell holds are
    // dropped before giving up.
    if (FChars.size() + text.size() > limit)
        Compact();
    if (FChars.size() + text.size() > limit)
        throw Exception("Out of memory for the texts of a grid column");
    FChars.append(text);
    FStarts.push_back(static_cast<uint32_t>(FChars.size()));
    return static_cast<uint32_t>(Texts() - 1);
}

void TTextCells::Index(uint32_t text, uint64_t hash)
{
    const size_t mask = FSlots.size() - 1;
    size_t slot = hash & mask;
    while (FSlots[slot] != 0)
        slot = (slot + 1) & mask;
    FSlots[slot] = (hash & TagBits) | text;
}

void TTextCells::BuildIndex()
{
    // Slots are a quarter to a half taken: the table doubles as the texts do.
    size_t size = 64;
    while (size < 2 * Texts())
        size *= 2;
    FSlots.assign(size, 0);
    for (uint32_t text = 1; text < Texts(); ++text)
        Index(text, HashOf(TextAt(text)));
}

void TTextCells::Compact()
{
    std::vector<uint32_t> renumbered(Texts(), 0);
    std::string chars;
    std::vector<uint32_t> starts{0, 0};
    for (size_t i = 0; i < FCodes.Size(); ++i) {
        const uint32_t text = FCodes.Get(i);
        if (text == 0)
            continue;
        if (renumbered[text] == 0) {
            chars.append(TextAt(text));
            starts.push_back(static_cast<uint32_t>(chars.size()));
            renumbered[text] = static_cast<uint32_t>(starts.size() - 2);
        }
        FCodes.Set(i, renumbered[text]);
    }
    FChars.swap(chars);
    FStarts.swap(starts);
    Remember(0);
    std::vector<uint64_t>().swap(FSlots);
    std::string().swap(FFolded);
    FFoldedStarts.assign({0});
    FLastNeedle.clear();
    std::vector<char>().swap(FLastFound);
}

std::vector<char> TTextCells::TextsContaining(std::string_view needle) const
{
    // Texts added since the last search are folded now.
    for (size_t text = FFoldedStarts.size() - 1; text < Texts(); ++text) {
        AppendFolded(TextAt(static_cast<uint32_t>(text)), FFolded);
        FFoldedStarts.push_back(static_cast<uint32_t>(FFolded.size()));
    }
    const size_t texts = Texts();
    std::vector<char> found(texts, needle.empty() ? 1 : 0);
    if (needle.empty())
        return found;
    // A needle that contains the last one is only in texts the last one was in
    // (typing on narrows); texts added since are all searched.
    const bool narrow = !FLastNeedle.empty() && needle.find(FLastNeedle) != std::string_view::npos;
    const size_t known = narrow ? FLastFound.size() : 0;
    auto skipped = [&](size_t text) { return text < known && !FLastFound[text]; };
    for (size_t text = 0; text < texts;) {
        if (skipped(text)) {
            ++text;
            continue;
        }
        size_t end = text + 1;
        while (end < texts && !skipped(end))
            ++end;
        MarkRun(text, end, needle, found);
        text = end;
    }
    FLastNeedle.assign(needle);
    FLastFound = found;
    return found;
}

void TTextCells::MarkRun(size_t first, size_t last, std::string_view needle, std::vector<char>& found) const
{
    // One pass over the run's folded texts, which lie end to end: a hit marks
    // the text it starts in when it ends there too; the search goes on at the
    // next text either way, as a later hit in the same text would run past its end as well.
    const char* chars = FFolded.data();
    const size_t stop = FFoldedStarts[last];
    size_t text = first;
    for (size_t from = FFoldedStarts[first]; from + needle.size() <= stop;) {
        const void* hit = memmem(chars + from, stop - from, needle.data(), needle.size());
        if (!hit)
            break;
        const size_t at = static_cast<size_t>(static_cast<const char*>(hit) - chars);
        while (FFoldedStarts[text + 1] <= at)
            ++text;
        if (at + needle.size() <= FFoldedStarts[text + 1])
            found[text] = 1;
        from = FFoldedStarts[text + 1];
    }
}
