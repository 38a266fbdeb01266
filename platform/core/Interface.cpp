/*
 * Converts interface identifiers between text and binary fields, and gives objects a reference
 * count that frees them. QueryInterface asks the virtual GetInterface for the pointer and adds a
 * reference on success, so each successful query is owed one _Release. The count starts at zero,
 * so a new object stays alive without an owner until someone takes and drops a reference.
 */
#include "platform/core/Interface.h"

#include "platform/core/Exception.h"

#include <cstdio>
#include <cstring>

namespace {
int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

TGUID TGUID::Parse(const char* text)
{
    // {8-4-4-4-12}
    static const int groups[] = {8, 4, 4, 4, 12};
    std::string hex;
    const char* p = text;
    if (!p || *p++ != '{')
        throw Exception(std::string("Invalid interface identifier: ") + (text ? text : ""));
    for (int g = 0; g < 5; ++g) {
        for (int k = 0; k < groups[g]; ++k, ++p) {
            // The terminating null is no hex digit, so text that is too short stops here before
            // anything past its end is read.
            if (HexDigit(*p) < 0)
                throw Exception(std::string("Invalid interface identifier: ") + text);
            hex += *p;
        }
        if (*p++ != (g < 4 ? '-' : '}'))
            throw Exception(std::string("Invalid interface identifier: ") + text);
    }
    if (*p)
        throw Exception(std::string("Invalid interface identifier: ") + text);
    auto byteAt = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])); };
    TGUID g{};
    // Each step shifts the earlier bytes up, so the first pair of digits ends up highest:
    // "0001F003" becomes 0x0001F003 on any byte order.
    for (int i = 0; i < 4; ++i) g.D1 = g.D1 << 8 | byteAt(i * 2);
    for (int i = 0; i < 2; ++i) g.D2 = static_cast<uint16_t>(g.D2 << 8 | byteAt(8 + i * 2));
    for (int i = 0; i < 2; ++i) g.D3 = static_cast<uint16_t>(g.D3 << 8 | byteAt(12 + i * 2));
    for (int i = 0; i < 8; ++i) g.D4[i] = byteAt(16 + i * 2);
    return g;
}

std::string TGUID::ToString() const
{
    // The text takes 38 characters and the terminating null, so 40 bytes are enough.
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", D1, D2, D3,
                  D4[0], D4[1], D4[2], D4[3], D4[4], D4[5], D4[6], D4[7]);
    return buf;
}

bool TGUID::operator==(const TGUID& other) const
{
    return D1 == other.D1 && D2 == other.D2 && D3 == other.D3 &&
           std::memcmp(D4, other.D4, sizeof D4) == 0;
}

// Set during static initialisation, so initialisers in other source files cannot count on it being
// filled yet.
const TGUID IInterface::IID = TGUID::Parse("{00000000-0000-0000-C000-000000000046}");

T_CLASS_IMPL(TInterfacedObject)

HRESULT TInterfacedObject::QueryInterface(const TGUID& iid, void** obj)
{
    *obj = nullptr;
    if (GetInterface(iid, obj)) {
        _AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

// The pointer must be converted to the interface type before it is stored as void*, because the
// caller casts it straight back to that type and the interface part may lie at another address
// than the object.
bool TInterfacedObject::GetInterface(const TGUID& iid, void** obj)
{
    if (iid == IInterface::IID) {
        *obj = static_cast<IInterface*>(this);
        return true;
    }
    return false;
}

int32_t TInterfacedObject::_AddRef() { return ++FRefCount; }

int32_t TInterfacedObject::_Release()
{
    // The count is kept in a local because FRefCount is gone once the object has been freed.
    int32_t count = --FRefCount;
    if (count == 0)
        TObject::Free(this);
    return count;
}
