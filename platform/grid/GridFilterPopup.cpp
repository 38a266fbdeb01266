/*
 * Lets the user choose which rows a grid shows by one of its columns, either by ticking values or
 * by entering a number range. The constructor builds one of the two forms, and FValues stays null
 * for a range, which is how Apply and RowsComplete tell them apart. The ticks and fields are a
 * draft: the grid is touched only when Apply or the clear button hands it a TColumnFilter, and
 * both then close the popup.
 */
#include "platform/grid/GridFilterPopup.h"

#include "platform/grid/NextGrid.h"
#include "platform/grid/NumberFormat.h"
#include "platform/ui/EventGuard.h"
#include "platform/ui/QtConvert.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <set>

namespace {
// The text an empty cell's value shows in the list.
const char* const BlankText = "（空白）";
constexpr int TextRole = Qt::UserRole;

// Reads one end of the range. Commas are dropped, so "1,234.5" gives 1234.5; a blank field
// succeeds with no bound, and false means text that is no number.
bool ReadBound(QLineEdit* edit, std::optional<double>& bound)
{
    const std::string text = edit->text().trimmed().toStdString();
    bound.reset();
    if (text.empty())
        return true;
    double value;
    std::string plain;
    for (char c : text)
        if (c != ',')
            plain.push_back(c);
    if (!ParseNumber(plain, value))
        return false;
    bound = value;
    return true;
}
} // namespace

TGridFilterPopup::TGridFilterPopup(TNextGrid& grid, int col, QWidget* parent)
    : QFrame(parent, Qt::Popup), FGrid(grid), FCol(col)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setObjectName(QStringLiteral("GridFilterPopup"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    // Both builders add to the layout set just above, and run before the buttons are added so that
    // these end up at the bottom.
    if (As<TNxNumberColumn>(grid.Columns().Item(col)))
        BuildRange();
    else
        BuildValues();
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    QPushButton* clear = buttons->addButton(QStringLiteral("清除"), QDialogButtonBox::ResetRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Apply(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    connect(clear, &QPushButton::clicked, this, [this] {
        RunGuarded(&FGrid, [this] { FGrid.SetColumnFilter(FCol, TColumnFilter{}); });
        close();
    });
    layout->addWidget(buttons);
}

void TGridFilterPopup::BuildValues()
{
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    auto* search = FSearch = new QLineEdit(this);
    search->setPlaceholderText(QStringLiteral("搜索"));
    search->setClearButtonEnabled(true);
    layout->addWidget(search);
    FAll = new QCheckBox(QStringLiteral("全选"), this);
    layout->addWidget(FAll);
    FReading = new QLabel(QStringLiteral("读取中"), this);
    layout->addWidget(FReading);
    FValues = new QListWidget(this);
    FValues->setUniformItemSizes(true);
    FValues->setMinimumSize(240, 260);
    layout->addWidget(FValues);
    FillValues();
    FAll->setChecked(AllTicked());
    // This listens to clicked, not toggled: the setChecked calls below would fire toggled and tick
    // or untick the whole list. Rows hidden by the search keep their ticks, so with 3 of 50 values
    // matching, a click changes those 3.
    connect(FAll, &QCheckBox::clicked, this, [this](bool checked) {
        for (int i = 0; i < FValues->count(); ++i)
            if (!FValues->item(i)->isHidden())
                FValues->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    });
    connect(FValues, &QListWidget::itemChanged, this, [this] { FAll->setChecked(AllTicked()); });
    connect(search, &QLineEdit::textChanged, this, [this](const QString& text) { ShowMatching(text); });
}

void TGridFilterPopup::FillValues()
{
    FReading->setVisible(FGrid.RowsArriving());
    // Values the user unticked here stay unticked when they are counted again.
    std::set<std::string> unticked;
    for (int i = 0; i < FValues->count(); ++i)
        if (FValues->item(i)->checkState() != Qt::Checked)
            unticked.insert(FValues->item(i)->data(TextRole).toString().toStdString());
    // The first count takes the ticks from the grid's filter, a later one from the list as the
    // user left it.
    const bool recount = FFilled;
    FFilled = true;
    // Without the blocker each new item would fire itemChanged and walk the whole list again. The
    // check box therefore isn't updated here; callers do that afterwards.
    const QSignalBlocker quiet(FValues);
    FValues->clear();
    const TColumnFilter filter = FGrid.ColumnFilter(FCol);
    const std::set<std::string> shown = filter.Values ? std::set<std::string>(filter.Values->begin(), filter.Values->end())
                                                      : std::set<std::string>();
    for (const TColumnValue& value : FGrid.ColumnValues(FCol)) {
        const QString text = value.Text.empty() ? QString::fromUtf8(BlankText) : ToQString(value.Text);
        auto* item = new QListWidgetItem(QStringLiteral("%1 (%2)").arg(text).arg(value.Rows), FValues);
        item->setData(TextRole, ToQString(value.Text));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        const bool ticked = recount ? !unticked.count(value.Text) : !filter.Values || shown.count(value.Text);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// Speaks only for the rows the search leaves visible; with none visible it is true.
bool TGridFilterPopup::AllTicked() const
{
    bool all = true;
    for (int i = 0; all && i < FValues->count(); ++i)
        all = FValues->item(i)->isHidden() || FValues->item(i)->checkState() == Qt::Checked;
    return all;
}

void TGridFilterPopup::RowsComplete()
{
    if (!FValues)
        return; // a range has nothing to count
    FillValues();
    // The list was rebuilt with every item visible, so the search is applied again, and before
    // AllTicked, which skips hidden rows.
    if (FSearch)
        ShowMatching(FSearch->text());
    FAll->setChecked(AllTicked());
}

// Matches against the label, so the row count and the text shown for empty cells can be found too.
// Hiding an item leaves its tick alone.
void TGridFilterPopup::ShowMatching(const QString& text)
{
    for (int i = 0; i < FValues->count(); ++i) {
        QListWidgetItem* item = FValues->item(i);
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

void TGridFilterPopup::BuildRange()
{
    auto* form = new QFormLayout;
    const TColumnFilter filter = FGrid.ColumnFilter(FCol);
    FFrom = new QLineEdit(this);
    FTo = new QLineEdit(this);
    if (filter.From)
        FFrom->setText(ToQString(FormatFloat("", *filter.From)));
    if (filter.To)
        FTo->setText(ToQString(FormatFloat("", *filter.To)));
    FEmptyOnly = new QCheckBox(QStringLiteral("仅空白"), this);
    FEmptyOnly->setChecked(filter.EmptyOnly);
    form->addRow(QStringLiteral("从"), FFrom);
    form->addRow(QStringLiteral("到"), FTo);
    form->addRow(QString(), FEmptyOnly);
    static_cast<QVBoxLayout*>(layout())->addLayout(form);
    setMinimumWidth(220);
}

// With every value ticked no Values are set, so the filter stays inactive; with none ticked Values
// is an empty list, which keeps no row. Values hidden by the search count as well. A bound that
// can't be read leaves the popup open with that field selected and the grid's filter unchanged.
void TGridFilterPopup::Apply()
{
    TColumnFilter filter;
    if (FValues) {
        std::vector<std::string> ticked;
        bool all = true;
        for (int i = 0; i < FValues->count(); ++i) {
            QListWidgetItem* item = FValues->item(i);
            if (item->checkState() == Qt::Checked)
                ticked.push_back(item->data(TextRole).toString().toStdString());
            else
                all = false;
        }
        if (!all)
            filter.Values = std::move(ticked);
    } else {
        if (!ReadBound(FFrom, filter.From)) {
            FFrom->setFocus();
            FFrom->selectAll();
            return;
        }
        if (!ReadBound(FTo, filter.To)) {
            FTo->setFocus();
            FTo->selectAll();
            return;
        }
        filter.EmptyOnly = FEmptyOnly->isChecked();
    }
    RunGuarded(&FGrid, [&] { FGrid.SetColumnFilter(FCol, filter); });
    close();
}
