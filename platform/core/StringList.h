#pragma once
// String lists: each entry a UTF-8 string with an optional associated object.
// Defaults: unsorted (entries keep their order), duplicates allowed, and names
// compared without regard to letter case by a locale-aware comparison.

#include "platform/core/Object.h"

#include <string>
#include <vector>

// Locale-aware comparison without regard to letter case: <0, 0 or >0.
PLATFORM_API int AnsiCompareText(const std::string& a, const std::string& b);
// Letter case of a to z only.
PLATFORM_API std::string UpperCaseAscii(std::string text);
PLATFORM_API std::string LowerCaseAscii(std::string text);
PLATFORM_API bool SameTextAscii(const std::string& a, const std::string& b);
// Leading and trailing characters at or below the space removed.
PLATFORM_API std::string Trim(const std::string& text);

class PLATFORM_API TStrings : public TPersistent {
    T_CLASS(TStrings, TPersistent)
public:
    virtual int Count() const = 0;
    virtual std::string Get(int index) const = 0;
    virtual TObject* GetObject(int index) const = 0;
    virtual int AddObject(const std::string& text, TObject* object) = 0;
    virtual void Delete(int index) = 0;
    virtual void Clear() = 0;
    virtual int IndexOf(const std::string& text) const;

    int Add(const std::string& text) { return AddObject(text, nullptr); }
    std::string operator[](int index) const { return Get(index); }
    // The lines joined, each followed by a line break.
    std::string Text() const;
    // Replaces the lines by the lines of text.
    void SetText(const std::string& text);
    void Assign(const TStrings& source);
};

class PLATFORM_API TStringList : public TStrings {
    T_CLASS(TStringList, TStrings)
public:
    int Count() const override { return static_cast<int>(FItems.size()); }
    std::string Get(int index) const override;            // EListError when out of range
    TObject* GetObject(int index) const override;         // EListError when out of range
    int AddObject(const std::string& text, TObject* object) override;
    void Delete(int index) override;                      // EListError when out of range
    void Clear() override { FItems.clear(); }
    int IndexOf(const std::string& text) const override;  // first match by AnsiCompareText

private:
    struct Item {
        std::string Text;
        TObject* Object;
    };
    void Check(int index) const;
    std::vector<Item> FItems;
};
