/*
 * Keeps a whole result in memory and moves a cursor over it. Fields hold no values of their own:
 * each points into the current row, so a change of the cursor or the rows has to be followed by
 * Bind. The cursor runs from 0 to RecordCount, and at RecordCount there is no current record and
 * fields read as null.
 */
#include "platform/db/DataSet.h"

namespace {
// The value of every field when there is no current record.
const Variant NoRecordValue = Variant::Null();
} // namespace

T_CLASS_IMPL(TDataSet)

const Variant& TField::Value() const
{
    return FCurrent ? *FCurrent : NoRecordValue;
}

TField* TFields::Fields(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("Field index out of range (" + std::to_string(index) + ")");
    return FFields[static_cast<size_t>(index)].get();
}

TField* TFields::FindField(const std::string& name) const
{
    // When a result has two columns of the same name, the first one is found.
    for (const auto& field : FFields)
        if (SameTextAscii(field->FieldName(), name))
            return field.get();
    return nullptr;
}

TField* TFields::FieldByName(const std::string& name) const
{
    if (TField* field = FindField(name))
        return field;
    throw EDatabaseError("Field '" + name + "' not found");
}

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet()
{
    Close();
}

// Destroys the field objects, so a TField pointer obtained earlier must not be used after Close or
// SetResult. The cached field lists go too, since their indexes belong to the old columns.
void TDataSet::Close()
{
    FActive = false;
    FRows.clear();
    FFields.FFields.clear();
    FFieldLists.clear();
    FCursor = 0;
}

void TDataSet::First()
{
    FCursor = 0;
    Bind();
}

void TDataSet::Next()
{
    // The cursor stops one past the last row: with 2 rows it goes 0, 1, 2 and stays at 2.
    if (FCursor < RecordCount())
        ++FCursor;
    Bind();
}

bool TDataSet::Eof() const
{
    return FCursor >= RecordCount();
}

void TDataSet::SetResult(std::vector<std::string> fieldNames, std::vector<std::vector<Variant>> rows)
{
    // Close also resets the cursor to 0, so the Bind below lands on the first new row, or on none
    // when rows is empty.
    Close();
    for (size_t i = 0; i < fieldNames.size(); ++i)
        FFields.FFields.push_back(std::make_unique<TField>(std::move(fieldNames[i]), static_cast<int>(i)));
    FRows = std::move(rows);
    FActive = true;
    Bind();
}

void TDataSet::Bind()
{
    // The row is indexed without a check, so each row given to SetResult needs a value for every
    // field name.
    const std::vector<Variant>* row = Eof() ? nullptr : &FRows[static_cast<size_t>(FCursor)];
    for (auto& field : FFields.FFields)
        field->FCurrent = row ? &(*row)[static_cast<size_t>(field->FIndex)] : nullptr;
}

const std::vector<int>& TDataSet::FieldIndexes(const std::string& fieldList) const
{
    // The key is the list's exact text, so "a;b" and "a; b" are resolved and stored separately.
    auto cached = FFieldLists.find(fieldList);
    if (cached != FFieldLists.end())
        return cached->second;
    std::vector<int> indexes;
    size_t start = 0;
    while (start <= fieldList.size()) {
        size_t end = fieldList.find(';', start);
        if (end == std::string::npos)
            end = fieldList.size();
        std::string name = Trim(fieldList.substr(start, end - start));
        // An unknown name throws here, before anything is cached, so a failed list is looked up
        // afresh next time.
        if (!name.empty())
            indexes.push_back(FFields.FieldByName(name)->Index());
        start = end + 1;
    }
    return FFieldLists.emplace(fieldList, std::move(indexes)).first->second;
}

std::vector<Variant> TDataSet::GetFieldValues(const std::string& fieldList) const
{
    const std::vector<int>& indexes = FieldIndexes(fieldList);
    std::vector<Variant> values;
    values.reserve(indexes.size());
    // The names are resolved before this test, so an unknown field throws even when there is no
    // current record.
    if (Eof()) {
        values.assign(indexes.size(), NoRecordValue);
        return values;
    }
    const std::vector<Variant>& row = FRows[static_cast<size_t>(FCursor)];
    for (int index : indexes)
        values.push_back(row[static_cast<size_t>(index)]);
    return values;
}
