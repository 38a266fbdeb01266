/*
 * Compares texts and implements the string list as a vector of text and object pairs.
 * AnsiCompareText folds the case of Unicode letters and orders by locale, while the Ascii
 * functions change only the 26 basic letters. TStrings builds Text, SetText, Assign and a default
 * IndexOf on its virtual methods, so they work with any storage; TStringList adds the vector and
 * the bounds checks. Objects are bare pointers and are not freed with their entries.
 */
#include "platform/core/StringList.h"

#include "platform/core/Exception.h"

#include <QString>

T_CLASS_IMPL(TStrings)
T_CLASS_IMPL(TStringList)

int AnsiCompareText(const std::string& a, const std::string& b)
{
    QString qa = QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size())).toCaseFolded();
    QString qb = QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())).toCaseFolded();
    // Equality depends on the folded texts alone, before the locale has a say.
    if (qa == qb)
        return 0;
    int order = QString::localeAwareCompare(qa, qb);
    if (order != 0)
        return order;
    return qa < qb ? -1 : 1; // distinct texts never compare equal
}

std::string UpperCaseAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string LowerCaseAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool SameTextAscii(const std::string& a, const std::string& b)
{
    return LowerCaseAscii(a) == LowerCaseAscii(b);
}

std::string Trim(const std::string& text)
{
    size_t begin = 0, end = text.size();
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and would
    // be trimmed like blanks.
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

int TStrings::IndexOf(const std::string& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (AnsiCompareText(Get(i), text) == 0)
            return i;
    return -1;
}

std::string TStrings::Text() const
{
    std::string out;
    for (int i = 0; i < Count(); ++i)
        out += Get(i) + "\n";
    return out;
}

void TStrings::SetText(const std::string& text)
{
    Clear();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        // Accepts CR LF line ends too: "a\r\nb" gives the entries a and b.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        Add(line);
        // A final line break opens no further entry: for "a\n" start becomes 2, the size of the
        // text, and the loop ends. An empty line in the middle is kept.
        start = end + 1;
    }
}

void TStrings::Assign(const TStrings& source)
{
    // Clear would otherwise empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        AddObject(source.Get(i), source.GetObject(i));
}

void TStringList::Check(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(Format("List index out of bounds (%d)", {index}));
}

std::string TStringList::Get(int index) const
{
    Check(index);
    return FItems[index].Text;
}

TObject* TStringList::GetObject(int index) const
{
    Check(index);
    return FItems[index].Object;
}

int TStringList::AddObject(const std::string& text, TObject* object)
{
    FItems.push_back({text, object});
    return Count() - 1;
}

void TStringList::Delete(int index)
{
    Check(index);
    FItems.erase(FItems.begin() + index);
}

int TStringList::IndexOf(const std::string& text) const
{
    // Same result as the inherited method, but without copying each text through Get.
    for (int i = 0; i < Count(); ++i)
        if (AnsiCompareText(FItems[i].Text, text) == 0)
            return i;
    return -1;
}
