#pragma once
// ADO-style data access on Qt SQL: connections named by an ADO connection
// string, buffered queries (client-side cursor: RecordCount is known), commands,
// fields and bound parameters. Statements carry :name placeholders; every value
// is a bound parameter, never text spliced into SQL.

#include "platform/core/Component.h"
#include "platform/core/Exception.h"
#include "platform/core/StringList.h"
#include "platform/core/Variant.h"
#include "platform/db/DatabaseError.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class IPresenter;

// Named values for the :name placeholders of a statement.
struct TParamValue {
    std::string Name;
    Variant Value;
};
using TParamValues = std::vector<TParamValue>;

class PLATFORM_API TField {
public:
    TField(std::string name, int index) : FName(std::move(name)), FIndex(index) {}
    const std::string& FieldName() const { return FName; }
    int Index() const { return FIndex; }
    // The value of the current record (null when there is none).
    const Variant& Value() const;
    std::string AsString() const { return Value().ToString(); }
    bool IsNull() const { return Value().IsNull(); }

private:
    friend class TDataSet;
    std::string FName;
    int FIndex;
    const Variant* FCurrent = nullptr; // the current record's value, set by the data set
};

class PLATFORM_API TFields {
public:
    int Count() const { return static_cast<int>(FFields.size()); }
    TField* Fields(int index) const;                   // EListError when out of range
    TField* FindField(const std::string& name) const;  // letter case ignored; nullptr when none
    TField* FieldByName(const std::string& name) const; // throws EDatabaseError when none

private:
    friend class TDataSet;
    std::vector<std::unique_ptr<TField>> FFields;
};

class TADOConnection;

// A buffered result set with a cursor.
class PLATFORM_API TDataSet : public TComponent {
    T_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* owner);
    ~TDataSet() override;

    virtual void Open() = 0;
    void Close();
    bool Active() const { return FActive; }

    bool IsEmpty() const { return FRows.empty(); }
    int RecordCount() const { return static_cast<int>(FRows.size()); }
    void First();
    void Next();
    bool Eof() const;

    TFields& Fields() { return FFields; }
    TField* FieldByName(const std::string& name) const { return FFields.FieldByName(name); }
    // The current record's values of a field list "a;b;c", in the list's order.
    // Throws EDatabaseError naming the first field that the result does not have.
    std::vector<Variant> GetFieldValues(const std::string& fieldList) const;

protected:
    // For descendants: replace the buffered result.
    void SetResult(std::vector<std::string> fieldNames, std::vector<std::vector<Variant>> rows);

private:
    void Bind();                                   // points the fields at the current record
    const std::vector<int>& FieldIndexes(const std::string& fieldList) const;

    bool FActive = false;
    TFields FFields;
    std::vector<std::vector<Variant>> FRows;
    int FCursor = 0;
    // Field lists of GetFieldValues resolved to indexes, by the list's text.
    mutable std::unordered_map<std::string, std::vector<int>> FFieldLists;
};
