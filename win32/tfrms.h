// SPDX-License-Identifier: MIT
// The main window: alpha and beta in, R1 and R2 out, on Windows' own controls.
#pragma once

#include <windows.h>

#include <array>
#include <memory>

#include "application.h"
#include "dpi.h"
#include "fonts.h"
#include "handles.h"
#include "kvadrel/calculation.h"
#include "layout.h"

struct IAccPropServices;

namespace kvadrel::win32 {

class TfRMS {
public:
    // The window class's name, by which a test finds the window.
    static constexpr wchar_t kClassName[] = L"TfRMS";
    // EVENT_OBJECT_LIVEREGIONCHANGED, from Windows 8 on, which the headers for Windows 7 leave out;
    // Windows 7 passes it on to whoever listens, and its screen readers do not.
    static constexpr DWORD kLiveRegionChanged = 0x8019;

    // Creates the window and its controls, still hidden. decimalSeparator: the user's, for reading
    // alpha and beta and writing the results. Throws std::runtime_error if Windows refuses.
    TfRMS(HINSTANCE instance, char32_t decimalSeparator);
    ~TfRMS();
    TfRMS(const TfRMS&) = delete;
    TfRMS& operator=(const TfRMS&) = delete;

    HWND Handle() const { return window_; }
    // Ctrl+1 and Ctrl+2, for the message loop: the result boxes, their text selected.
    HACCEL Shortcuts() const { return shortcuts_.get(); }

    // Shows the window in the middle of its monitor's work area, its title bar on the screen,
    // with the focus on Calculate.
    void ShowCentred(int showCommand);

private:
    // Shows that an edit box took less than was pasted into it.
    static constexpr UINT kShowInputLimit = WM_APP + 1;
    // Gives the default frame to the button that Enter presses now.
    static constexpr UINT kMatchDefault = WM_APP + 2;
    // Decodes the pictures once the window is on the screen: it opens a good deal sooner without
    // waiting for them, and they follow within a frame.
    static constexpr UINT kShowPictures = WM_APP + 3;

    // The commands of the shortcuts, one for each result box, in the order of kResultShortcuts.
    static constexpr int kFirstShortcutCommand = 300;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept;
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // Sizes, positions and fonts for this many pixels per inch, and once the window has been
    // shown, icons and pictures.
    void Layout(UINT dpi);
    // The icons drawn for this dpi.
    void ShowIcons(UINT dpi);
    // The formulas and the close glyph drawn for this dpi.
    void ShowPictures(UINT dpi);
    // COM for the picture decoder, from the first picture on. Throws what ComApartment throws.
    const ComApartment& Com();
    HWND Control(int id) const;
    void OnCommand(int id, int notification);
    void OnNextControl(WPARAM wParam, LPARAM lParam);
    void FocusMoved();
    void MatchDefaultToFocus();
    void DrawPicture(const DRAWITEMSTRUCT& item) const;
    // The result boxes as polite live regions (UI Automation's LiveSetting, through MSAA's
    // annotations), so that a screen reader speaks each new result where the focus is.
    void MarkLiveRegions();
    void AnnounceResults() const;

    // The Calculate command; what goes wrong is shown by the error report.
    void eCalcClick() noexcept;
    // Throws what conversion or calculation throws; only eCalcClick calls it.
    void Calculate();

    HINSTANCE instance_;
    HWND window_ = nullptr;
    std::array<HWND, kControlCount> controls_{};
    HWND lastFocus_ = nullptr;  // where the focus goes back to when the window is activated again
    UINT dpi_ = kDesignDpi;
    WindowFonts fonts_;
    std::unique_ptr<ComApartment> com_;  // before the pictures: they are decoded through it
    bool shown_ = false;                 // on the screen: icons and pictures follow the dpi from now on
    BitmapHandle formula1_;
    BitmapHandle formula2_;
    ImageListHandle closeGlyph_;
    AcceleratorHandle shortcuts_;
    IAccPropServices* annotations_ = nullptr;  // keeps the live regions' setting
    char32_t decimalSeparator_;
    bool inputLimitShown_ = false;  // the notice is on its way or open: one at a time
    CalculationState state_;        // Alfa and Beta
};

}  // namespace kvadrel::win32
