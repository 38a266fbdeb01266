#pragma once
// Image lists: numbered icons for tool buttons, menu items and tree nodes.
// Module code fills them with the platform's stock icons.

#include "platform/core/Component.h"

#include <memory>

class QIcon;

// Icons the platform draws itself.
enum TStockIcon {
    siConfirm,
    siCancel,
    siEdit,
    siDelete,
    siExit,
    siFolder,
    siFolderOpen,
    siDocument,
    siArrowLeft,
    siArrowRight,
    siRefresh,
    siBlank,
    siExport,
    siPrint,
    siUndo,
};

// The picture of a stock icon (for the platform's controls).
PLATFORM_API QIcon StockIcon(TStockIcon icon, int width = 16, int height = 16);

class PLATFORM_API TImageList : public TComponent {
    T_CLASS(TImageList, TComponent)
public:
    explicit TImageList(TComponent* owner);
    ~TImageList() override;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetWidth(int width) { FWidth = width; }
    void SetHeight(int height) { FHeight = height; }

    int Count() const;
    // Appends a stock icon; returns its index.
    int AddStock(TStockIcon icon);
    void Clear();

    // The icon at index; a null icon outside the list (for the platform's controls).
    QIcon Icon(int index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> FImpl;
    int FWidth = 16, FHeight = 16;
};
