#pragma once
// The filter of one grid column, opened from its header button: the column's
// distinct values with their counts, ticked to show, with a search field for
// long lists; for a number column a range (from, to, empty only). Internal to the grid.

#include <QFrame>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TNextGrid;

class TGridFilterPopup : public QFrame {
public:
    // Deletes itself when it closes.
    TGridFilterPopup(TNextGrid& grid, int col, QWidget* parent);
    // The grid's rows are all there: the values are counted again.
    void RowsComplete();

private:
    void BuildValues();
    // The column's values with their counts into the list; "读取中" above it while rows arrive.
    void FillValues();
    bool AllTicked() const;
    void BuildRange();
    void Apply();
    void ShowMatching(const QString& text);

    TNextGrid& FGrid;
    int FCol;
    QListWidget* FValues = nullptr;
    QLabel* FReading = nullptr;
    QLineEdit* FSearch = nullptr;
    bool FFilled = false; // the values were counted once
    QCheckBox* FAll = nullptr;
    QLineEdit* FFrom = nullptr;
    QLineEdit* FTo = nullptr;
    QCheckBox* FEmptyOnly = nullptr;
};
