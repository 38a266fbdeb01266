/*
 * Proves a zip file intact by unpacking it again. WorkbookWhole has ReadDirectory find the end
 * record at the back of the file and turn the central directory into a list of TPart, then hands
 * these one by one to PartWhole and stops at the first that fails. PartWhole inflates in pieces of
 * 64 KB and keeps just a running checksum, a byte count and the two ends of the text, so large
 * sheets need little memory. Both share one stream and set its position themselves.
 */
#include "platform/grid/WorkbookCheck.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <vector>

namespace {

uint32_t Read16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }
// Zip numbers are little-endian: the bytes 50 4b 05 06 read as 0x06054b50, which is EndSignature.
uint32_t Read32(const unsigned char* p) { return Read16(p) | Read16(p + 2) << 16; }

constexpr uint32_t EndSignature = 0x06054b50, EntrySignature = 0x02014b50, LocalSignature = 0x04034b50;
constexpr size_t EndSize = 22, EntrySize = 46, LocalSize = 30;

struct TPart {
    std::string Name;
    uint32_t Method = 0, Crc = 0, Packed = 0, Size = 0, Offset = 0;
};

// Fills bytes, whose size on entry says how much to read; a short read gives false. The clear is
// needed because a read that ran into the end of the file leaves the stream failed, and seekg
// would then do nothing.
bool ReadAt(std::ifstream& file, uint64_t offset, std::vector<unsigned char>& bytes)
{
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.gcount() == static_cast<std::streamsize>(bytes.size());
}

// The parts listed in the central directory; false when there is none to read.
bool ReadDirectory(std::ifstream& file, std::vector<TPart>& parts)
{
    file.seekg(0, std::ios::end);
    const uint64_t size = static_cast<uint64_t>(file.tellg());
    if (size < EndSize)
        return false;
    // The end record may be followed by a comment of up to 0xFFFF bytes, so it starts somewhere in
    // this tail.
    std::vector<unsigned char> tail(static_cast<size_t>(std::min<uint64_t>(size, EndSize + 0xFFFF)));
    if (!ReadAt(file, size - tail.size(), tail))
        return false;
    // Searches backwards, from the last place a whole record fits. With a tail of 100 bytes end
    // starts at 79 and 78 is tested first, so that 78..99 holds the 22 bytes. When nothing
    // matches, end wraps below zero to a huge value, which the check after the loop catches.
    size_t end = tail.size() - EndSize + 1;
    while (end-- > 0 && Read32(&tail[end]) != EndSignature) {
    }
    if (end >= tail.size())
        return false;
    const uint32_t count = Read16(&tail[end + 10]);
    std::vector<unsigned char> directory(Read32(&tail[end + 12]));
    if (!ReadAt(file, Read32(&tail[end + 16]), directory))
        return false;
    // Entries vary in length: 46 fixed bytes, then name, extra field and comment. The fixed part
    // and the name are each checked against the directory's size before they are read.
    for (size_t at = 0, i = 0; i < count; ++i) {
        if (at + EntrySize > directory.size() || Read32(&directory[at]) != EntrySignature)
            return false;
        const unsigned char* entry = &directory[at];
        TPart part;
        part.Method = Read16(entry + 10);
        part.Crc = Read32(entry + 16);
        part.Packed = Read32(entry + 20);
        part.Size = Read32(entry + 24);
        part.Offset = Read32(entry + 42);
        const size_t name = Read16(entry + 28);
        if (at + EntrySize + name > directory.size())
            return false;
        part.Name.assign(reinterpret_cast<const char*>(entry + EntrySize), name);
        at += EntrySize + name + Read16(entry + 30) + Read16(entry + 32);
        parts.push_back(std::move(part));
    }
    return !parts.empty();
}

struct TInflater {
    z_stream Stream{};
    bool Opened = false;
    // Negative window bits mean raw deflate data, as zip parts have no zlib header. Opened keeps
    // the destructor from ending a stream that was never set up.
    bool Open() { return Opened = inflateInit2(&Stream, -MAX_WBITS) == Z_OK; }
    ~TInflater()
    {
        if (Opened)
            inflateEnd(&Stream);
    }
};

// Whether an XML text whose start and end these are ends with its root's end tag.
bool XmlEnds(const std::string& head, std::string tail)
{
    // Skips the declaration, comments and doctype to the root's start tag: from <?xml
    // ...?><worksheet xmlns=...> the end tag to look for is </worksheet>.
    size_t at = 0;
    while ((at = head.find('<', at)) != std::string::npos && at + 1 < head.size() &&
           (head[at + 1] == '?' || head[at + 1] == '!'))
        ++at;
    if (at == std::string::npos)
        return false;
    const size_t nameEnd = head.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string::npos)
        return false;
    const std::string endTag = "</" + head.substr(at + 1, nameEnd - at - 1) + ">";
    while (!tail.empty() && std::isspace(static_cast<unsigned char>(tail.back())))
        tail.pop_back();
    return tail.size() >= endTag.size() && tail.compare(tail.size() - endTag.size(), endTag.size(), endTag) == 0;
}

// Inflates one part, keeping its first and last bytes for the XML check.
bool PartWhole(std::ifstream& file, const TPart& part)
{
    std::vector<unsigned char> local(LocalSize);
    if (!ReadAt(file, part.Offset, local) || Read32(local.data()) != LocalSignature)
        return false;
    file.clear();
    // The data follows the local header's own name and extra field, whose lengths can differ from
    // those in the directory. A part at 0 with a name of 19 bytes and no extra field has its data
    // at 49.
    file.seekg(static_cast<std::streamoff>(part.Offset + LocalSize + Read16(&local[26]) + Read16(&local[28])));
    TInflater inflater;
    z_stream& stream = inflater.Stream;
    if (part.Method != 0 && (part.Method != 8 || !inflater.Open()))
        return false;
    constexpr size_t Chunk = 1 << 16, Kept = 256;
    std::vector<unsigned char> in(Chunk), out(Chunk);
    std::string head, tail;
    uLong crc = crc32(0, nullptr, 0);
    uint64_t produced = 0;
    const auto take = [&](const unsigned char* bytes, size_t count) {
        crc = crc32(crc, bytes, static_cast<uInt>(count));
        produced += count;
        if (head.size() < Kept)
            head.append(reinterpret_cast<const char*>(bytes), std::min(count, Kept - head.size()));
        // The tail may grow to 512 bytes before it is cut back to its last 256, so small pieces
        // don't move it each time.
        tail.append(reinterpret_cast<const char*>(bytes), count);
        if (tail.size() > 2 * Kept)
            tail.erase(0, tail.size() - Kept);
    };
    bool ended = false;
    for (uint32_t left = part.Packed; left > 0 && !ended;) {
        const size_t count = std::min<size_t>(left, Chunk);
        file.read(reinterpret_cast<char*>(in.data()), static_cast<std::streamsize>(count));
        if (file.gcount() != static_cast<std::streamsize>(count))
            break;
        left -= static_cast<uint32_t>(count);
        if (part.Method == 0) {
            take(in.data(), count);
            continue;
        }
        stream.next_in = in.data();
        stream.avail_in = static_cast<uInt>(count);
        int status = Z_OK;
        // A full output buffer may mean that more output is waiting, so inflate is called again
        // before new input replaces the old.
        do { // until the chunk is taken in or the stream ends
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            status = inflate(&stream, Z_NO_FLUSH);
            take(out.data(), out.size() - stream.avail_out);
        } while (status == Z_OK && stream.avail_out == 0);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) // the output ended with the buffer
            status = Z_OK;
        ended = status == Z_STREAM_END;
        if (status != Z_OK && !ended)
            break;
    }
    // The test for more than 4 characters also keeps size() - 5 from wrapping below zero.
    const bool xml = part.Name.size() > 4 && (part.Name.compare(part.Name.size() - 4, 4, ".xml") == 0 ||
                                              part.Name.compare(part.Name.size() - 5, 5, ".rels") == 0);
    // A short read or an inflate error only leaves the loop; it is here that the part fails, by
    // ended for deflated data and by the byte count for stored data.
    return (part.Method == 0 || ended) && produced == part.Size && crc == part.Crc && (!xml || XmlEnds(head, tail));
}

} // namespace

bool WorkbookWhole(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<TPart> parts;
    if (!file || !ReadDirectory(file, parts)) {
        error = "the written file " + path + " is not a whole workbook";
        return false;
    }
    for (const TPart& part : parts)
        if (!PartWhole(file, part)) {
            error = "the written file " + path + " ends early in " + part.Name;
            return false;
        }
    return true;
}
