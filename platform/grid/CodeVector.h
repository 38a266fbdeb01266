/*
 * Packs the codes into one byte buffer in which all entries share the width FWidth, so entry i
 * starts at byte i * FWidth. Set widens the buffer before it writes a code that does not fit, and
 * Get decodes by the current width. The width never shrinks by itself; only Clear puts it back to
 * 1.
 */
#pragma once
// A vector of small unsigned codes stored 1, 2 or 4 bytes wide: as wide as the
// largest code set so far needs. Widening re-encodes the vector once.

#include <cstdint>
#include <cstring>
#include <vector>

class TCodeVector {
public:
    size_t Size() const { return FSize; }
    size_t Capacity() const { return FBytes.capacity() / FWidth; }
    unsigned Width() const { return FWidth; }

    // The index must be below Size(); it is not checked. Wider codes are copied out with memcpy
    // because the buffer holds plain bytes.
    uint32_t Get(size_t index) const
    {
        const uint8_t* at = FBytes.data() + index * FWidth;
        switch (FWidth) {
        case 1: return *at;
        case 2: {
            uint16_t code;
            std::memcpy(&code, at, 2);
            return code;
        }
        default: {
            uint32_t code;
            std::memcpy(&code, at, 4);
            return code;
        }
        }
    }

    void Set(size_t index, uint32_t code)
    {
        // At width 1, code 300 is over 255 and widens to 2 bytes, while 70000 goes straight to 4.
        if (code > Limit())
            Widen(code > 0xFFFF ? 4 : 2);
        uint8_t* at = FBytes.data() + index * FWidth;
        switch (FWidth) {
        case 1: *at = static_cast<uint8_t>(code); break;
        case 2: {
            const uint16_t narrow = static_cast<uint16_t>(code);
            std::memcpy(at, &narrow, 2);
            break;
        }
        default: std::memcpy(at, &code, 4); break;
        }
    }

    // New codes are 0.
    void Resize(size_t size)
    {
        FBytes.resize(size * FWidth, 0);
        FSize = size;
    }
    // Room for size codes of the present width; below Size() it only gives back unused room.
    void Reserve(size_t size)
    {
        if (size * FWidth > FBytes.capacity())
            FBytes.reserve(size * FWidth);
        else if (size <= FSize)
            FBytes.shrink_to_fit();
    }
    void Clear()
    {
        // Swapping with an empty vector frees the memory, which clear() would keep.
        std::vector<uint8_t>().swap(FBytes);
        FSize = 0;
        FWidth = 1;
    }

private:
    uint32_t Limit() const { return FWidth == 1 ? 0xFF : FWidth == 2 ? 0xFFFF : 0xFFFFFFFF; }

    void Widen(unsigned width)
    {
        std::vector<uint8_t> wider;
        // Keeps the room reserved, counted in codes: space for 100 codes of 1 byte becomes 200
        // bytes at width 2.
        wider.reserve(Capacity() * width);
        wider.resize(FSize * width);
        for (size_t i = 0; i < FSize; ++i) {
            const uint32_t code = Get(i);
            if (width == 2) {
                const uint16_t narrow = static_cast<uint16_t>(code);
                std::memcpy(wider.data() + i * 2, &narrow, 2);
            } else {
                std::memcpy(wider.data() + i * 4, &code, 4);
            }
        }
        FBytes.swap(wider);
        // Changed only after the loop, because Get must read the old buffer at the old width.
        FWidth = width;
    }

    std::vector<uint8_t> FBytes;
    size_t FSize = 0;
    unsigned FWidth = 1;
};
