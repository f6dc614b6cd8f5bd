// The main window's controls: what each one is, where it sits at 96 dpi and what it says at start.
// Positions are within the parent's client area, as the layout was drawn; the window puts every
// control straight into its own client area, which is the Windows way (a group box is a frame
// drawn behind its neighbours), so a control inside a group box lands at the sum of the two.
#pragma once

#include <span>

namespace kvadrel::win32 {

// The controls' identifiers, in creation order, which is also the tab order and the z-order.
// None is IDOK (1) or IDCANCEL (2): those are what the dialog keys send.
enum ControlId : int {
    eCalc = 100,
    bbClose,
    gbData,
    eAlfa,
    eBeta,
    Label1,
    Label2,
    gbCalc,
    eRMS1,
    eRMS2,
    Image3,
    Image4,
    gbInf,
    Label3,
    Label4,
    Label5,
};

enum class ControlKind {
    Button,       // a push button
    GroupBox,     // a frame with a caption
    Edit,         // a one-line edit box
    Label,        // a text
    GreekLabel,   // a text that reads as a Greek letter
    SizedToText,  // a text whose size is that of the text
    Picture,      // a formula picture, drawn by the window
};

struct ControlEntry {
    ControlId id;
    const char* name;
    ControlKind kind;
    ControlId parent;  // 0: the window itself
    int x;
    int y;
    int width;  // SizedToText: measured
    int height;
    const wchar_t* text;
    bool tabStop;
};

inline constexpr ControlId kWindow = ControlId{0};

inline constexpr ControlEntry kControls[] = {
    {eCalc, "eCalc", ControlKind::Button, kWindow, 128, 208, 75, 25, L"Расчет", true},
    {bbClose, "bbClose", ControlKind::Button, kWindow, 248, 208, 75, 25, L"Выход", true},
    {gbData, "gbData", ControlKind::GroupBox, kWindow, 8, 8, 113, 73, L"Исходные данные:", false},
    {eAlfa, "eAlfa", ControlKind::Edit, gbData, 8, 16, 81, 21, L"3", true},
    {eBeta, "eBeta", ControlKind::Edit, gbData, 8, 40, 81, 21, L"0", true},
    {Label1, "Label1", ControlKind::GreekLabel, gbData, 96, 24, 9, 17, L"a", false},
    {Label2, "Label2", ControlKind::GreekLabel, gbData, 96, 48, 9, 17, L"b", false},
    {gbCalc, "gbCalc", ControlKind::GroupBox, kWindow, 8, 88, 321, 105, L"Расчетные данные:", false},
    {eRMS1, "eRMS1", ControlKind::Edit, gbCalc, 8, 16, 81, 21, L"", false},
    {eRMS2, "eRMS2", ControlKind::Edit, gbCalc, 8, 64, 81, 21, L"", false},
    {Image3, "Image3", ControlKind::Picture, gbCalc, 112, 8, 201, 41, L"", false},
    {Image4, "Image4", ControlKind::Picture, gbCalc, 112, 56, 201, 41, L"", false},
    {gbInf, "gbInf", ControlKind::GroupBox, kWindow, 128, 8, 201, 73, L"О программе:", false},
    {Label3, "Label3", ControlKind::SizedToText, gbInf, 8, 16, 0, 0, L"Kvadrel: Расчет", false},
    {Label4, "Label4", ControlKind::SizedToText, gbInf, 8, 32, 0, 0, L"среднеквадратичных значений", false},
    {Label5, "Label5", ControlKind::SizedToText, gbInf, 8, 48, 0, 0, L"подинтегральных функций", false},
};

// The client area at 96 dpi.
inline constexpr int kClientWidth = 342;
inline constexpr int kClientHeight = 248;

// The control's entry, or nullptr for an identifier that is none of them.
inline const ControlEntry* FindControl(int id) {
    for (const ControlEntry& entry : kControls) {
        if (entry.id == id) return &entry;
    }
    return nullptr;
}

}  // namespace kvadrel::win32
