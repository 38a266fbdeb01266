#pragma once
// Tool bars: a row of tool buttons (and separators) of one size, with images
// from an image list and captions under them.

#include "platform/ui/Control.h"

class TImageList;
class TToolBar;

enum TToolButtonStyle { tbsButton, tbsSeparator };
enum TEdgeStyle { esNone, esRaised, esLowered };

class PLATFORM_API TToolButton : public TControl {
    T_CLASS(TToolButton, TControl)
public:
    explicit TToolButton(TComponent* owner);

    TToolButtonStyle Style() const { return FStyle; }
    void SetStyle(TToolButtonStyle style);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int index);
    void SetCaption(const std::string& caption) override;
    void SetParent(TWinControl* parent) override;
    // The tool bar the button sits on, or nullptr.
    TToolBar* ToolBar() const;
    // Takes caption, image and look from the tool bar again.
    void UpdateButton();

private:
    void MakeWidget();
    TToolButtonStyle FStyle = tbsButton;
    int FImageIndex = -1;
};

class PLATFORM_API TToolBar : public TWinControl {
    T_CLASS(TToolBar, TWinControl)
public:
    // Aligned to the top; buttons 23 by 22.
    explicit TToolBar(TComponent* owner);

    TImageList* Images() const { return FImages; }
    void SetImages(TImageList* images);
    bool ShowCaptions() const { return FShowCaptions; }
    void SetShowCaptions(bool show);
    bool Flat() const { return FFlat; }
    void SetFlat(bool flat);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int width);
    int ButtonHeight() const { return FButtonHeight; }
    void SetButtonHeight(int height);
    // With AutoSize the bar is as high as its buttons.
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool autoSize);
    bool DockSite = false;
    TEdgeStyle EdgeInner = esRaised;
    TEdgeStyle EdgeOuter = esLowered;

    int ButtonCount() const;
    TToolButton* Buttons(int index) const; // the index-th tool button among the controls

protected:
    void AlignControls(TRect& rect) override;
    void Notification(TComponent* component, TOperation operation) override;
    bool WidgetEvent(QObject* watched, QEvent* event) override;

private:
    void UpdateButtons();
    TImageList* FImages = nullptr;
    bool FShowCaptions = false, FFlat = false, FAutoSize = false;
    int FButtonWidth = 23, FButtonHeight = 22;
};
