#include "platform/grid/TextPicks.h"

#include <algorithm>

int TTextPicks::Weight(std::string_view text)
{
    int weight = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) // not a continuation byte: a character starts
            weight += byte >= 0xE0 ? 2 : 1;
    }
    return weight;
}

void TTextPicks::Offer(std::string_view text)
{
    if (text.empty())
        return;
    if (static_cast<int>(FFirst.size()) < FSample)
        FFirst.emplace_back(text);
    // A text must outweigh above and, once enough are kept, the lightest kept
    // (whose weight is at least above); its weight is at most its bytes.
    const bool full = static_cast<int>(FWidest.size()) >= FLongest;
    const int least = full ? FFloor : FAbove;
    if (static_cast<int>(text.size()) <= least)
        return;
    const int weight = Weight(text);
    if (weight <= least)
        return;
    const auto lighter = [](const TPick& a, const TPick& b) { return a.Weight < b.Weight; };
    if (full)
        *std::min_element(FWidest.begin(), FWidest.end(), lighter) = {weight, std::string(text)};
    else
        FWidest.push_back({weight, std::string(text)});
    if (static_cast<int>(FWidest.size()) >= FLongest)
        FFloor = std::min_element(FWidest.begin(), FWidest.end(), lighter)->Weight;
}

int TTextPicks::Heaviest() const
{
    int heaviest = FAbove;
    for (const TPick& pick : FWidest)
        heaviest = std::max(heaviest, pick.Weight);
    return heaviest;
}

std::vector<std::string> TTextPicks::Texts() const
{
    std::vector<std::string> texts = FFirst;
    for (const TPick& pick : FWidest)
        texts.push_back(pick.Text);
    std::sort(texts.begin(), texts.end());
    texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
    return texts;
}
