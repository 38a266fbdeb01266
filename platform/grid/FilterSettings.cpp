/*
 * Stores each active column filter as a small JSON object under a key made from the column's name,
 * and reads them back onto the grid. Reading is strict about the lists and bounds: one value of
 * the wrong type discards that column's whole filter, since half a filter would show other rows
 * than the user chose. The other columns' filters are still restored.
 */
#include "platform/grid/FilterSettings.h"

#include "platform/core/UserSettings.h"
#include "platform/grid/NextGrid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

const char* const KeyPrefix = "Filter.";

QString ToQ(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string FilterText(const TColumnFilter& filter)
{
    QJsonObject object;
    // Each part is written only when it is set, so a missing key means no condition. A bound of 0
    // is set and therefore written.
    if (filter.Values) {
        QJsonArray values;
        for (const std::string& value : *filter.Values)
            values.append(ToQ(value));
        object.insert(QStringLiteral("values"), values);
    }
    if (filter.From)
        object.insert(QStringLiteral("from"), *filter.From);
    if (filter.To)
        object.insert(QStringLiteral("to"), *filter.To);
    if (filter.EmptyOnly)
        object.insert(QStringLiteral("empty"), true);
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Nothing when the text is no filter of this form.
std::optional<TColumnFilter> ReadFilter(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    TColumnFilter filter;
    if (const QJsonValue values = object.value(QStringLiteral("values")); !values.isUndefined()) {
        if (!values.isArray())
            return std::nullopt;
        // Created before the loop, so a stored empty list comes back as a list without values and
        // not as no list at all.
        filter.Values.emplace();
        for (const QJsonValue value : values.toArray()) {
            if (!value.isString())
                return std::nullopt;
            filter.Values->push_back(value.toString().toStdString());
        }
    }
    // Pairs each key with the address of the bound it fills, so both go through the same check. A
    // missing key leaves its bound unset.
    for (const auto& [key, bound] : {std::pair{"from", &filter.From}, {"to", &filter.To}})
        if (const QJsonValue value = object.value(QLatin1String(key)); !value.isUndefined()) {
            if (!value.isDouble())
                return std::nullopt;
            *bound = value.toDouble();
        }
    // More lenient than the parts above: a missing key or a value that is not a boolean counts as
    // false.
    filter.EmptyOnly = object.value(QStringLiteral("empty")).toBool(false);
    // Well-formed JSON may still hold no condition, as "{}" does; such a filter must not be set or
    // counted.
    if (!filter.Active())
        return std::nullopt;
    return filter;
}

} // namespace

void SaveColumnFilters(const TNextGrid& grid, TUserSettings& settings, const std::string& section)
{
    for (int col : grid.FilteredColumns())
        settings.Write(section, KeyPrefix + grid.Columns()[col]->Name(), FilterText(grid.ColumnFilter(col)));
}

int RestoreColumnFilters(TNextGrid& grid, const TUserSettings& settings, const std::string& section)
{
    int restored = 0;
    // Lives until the function returns, so all the filters are set within one update.
    TGridUpdate update(grid);
    for (int col = 0; col < grid.Columns().Count(); ++col) {
        const TNxColumn* column = grid.Columns()[col];
        // The grid's columns are walked, not the stored keys, so a key for a column the grid no
        // longer has is simply not read.
        const std::optional<std::string> text = settings.Read(section, KeyPrefix + column->Name());
        if (!text || column->IsCheckBox())
            continue;
        if (const std::optional<TColumnFilter> filter = ReadFilter(*text)) {
            grid.SetColumnFilter(col, *filter);
            ++restored;
        }
    }
    return restored;
}
