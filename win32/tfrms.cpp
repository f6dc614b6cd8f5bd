// SPDX-License-Identifier: MIT
#include "tfrms.h"

#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <cwchar>
#include <iterator>
#include <stdexcept>
#include <string>

#include "application.h"
#include "error_report.h"
#include "kvadrel/calculation.h"
#include "kvadrel/frontend.h"
#include "kvadrel/window_layout.h"
#include "pictures.h"
#include "resource_ids.h"
#include "text.h"

namespace kvadrel::win32 {

namespace {

// Fixed single border, title bar with system menu, minimise and close; no maximise, no sizing. Not
// WS_CLIPCHILDREN: the group boxes leave their inside to the window's background.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kWindowExStyle = 0;

// Every control is a group of its own: arrow keys never move the focus, only Tab does.
constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_GROUP;

struct WindowsClass {
    const wchar_t* name;
    DWORD style;
    DWORD exStyle;
};

WindowsClass ClassFor(const frontend::Control& entry, int id) {
    using frontend::ControlKind;
    const DWORD tabStop = entry.tabOrder > 0 ? WS_TABSTOP : 0;
    switch (entry.kind) {
        case ControlKind::Button:
            // BS_NOTIFY: the window learns when the focus comes and goes, to move the default frame.
            return {WC_BUTTONW, kChild | tabStop | BS_NOTIFY | (id == eCalc ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), 0};
        case ControlKind::GroupBox:
            return {WC_BUTTONW, kChild | BS_GROUPBOX, 0};
        case ControlKind::Edit:
            return {WC_EDITW, kChild | tabStop | ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case ControlKind::GreekLabel:
        case ControlKind::SizedToText:
            return {WC_STATICW, kChild | SS_LEFT | SS_NOPREFIX, 0};
        case ControlKind::Picture:
            return {WC_STATICW, kChild | SS_OWNERDRAW, 0};
    }
    throw std::logic_error("unknown kind of control");
}

// What a control says at start. A picture draws itself and its text is never shown: it holds the
// name that screen readers give it.
std::wstring StartText(const frontend::Control& entry) {
    return Utf16(entry.kind == frontend::ControlKind::Picture ? entry.accessibleName : entry.text);
}

void RegisterWindowClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = TfRMS::kClassName;
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        throw std::runtime_error("cannot register the window class");
    }
}

bool HighContrast() {
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON);
}

// A colour scheme with a dark button face, or high contrast: the visual style (Wine's own light one
// among them) draws the group boxes' captions black whatever the scheme says, and on a dark face
// they vanish.
bool DarkOrHighContrastScheme() {
    if (HighContrast()) return true;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    return GetRValue(face) * 299 + GetGValue(face) * 587 + GetBValue(face) * 114 < 128 * 1000;
}

// Whether the visual style draws the buttons, in its own colours rather than the scheme's. Asked
// only where the scheme is not the default one: uxtheme is loaded then, and stays loaded.
bool ButtonsInTheStylesColours() {
    if (HighContrast()) return false;
    const HMODULE uxtheme = LoadLibraryW(L"uxtheme.dll");
    if (!uxtheme) return false;
    using Query = BOOL(WINAPI*)();
    const auto active = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(GetProcAddress(uxtheme, "IsThemeActive")));
    const auto themed = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(GetProcAddress(uxtheme, "IsAppThemed")));
    return active && themed && active() && themed();
}

// The classic group box, in the scheme's colours: an etched frame from the middle of the caption's
// line down, and the caption on the button face over it.
LRESULT CALLBACK GroupBoxInTheScheme(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                                     DWORD_PTR /*data*/) noexcept {
    if (message != WM_PAINT) return DefSubclassProc(box, message, wParam, lParam);
    PAINTSTRUCT paint{};
    const HDC dc = BeginPaint(box, &paint);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
    wchar_t text[128] = {};
    const int length = GetWindowTextW(box, text, 128);
    SIZE extent{};
    GetTextExtentPoint32W(dc, text, length, &extent);
    RECT frame{};
    GetClientRect(box, &frame);
    frame.top += extent.cy / 2;
    DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const int left = Scaled(8, DpiOf(box));
    RECT caption{left - 2, 0, left + extent.cx + 2, extent.cy};
    FillRect(dc, &caption, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    TextOutW(dc, left, 0, text, length);
    SelectObject(dc, old);
    EndPaint(box, &paint);
    return 0;
}

void GroupBoxesInTheScheme(const std::array<HWND, kControlCount>& controls) {
    if (!DarkOrHighContrastScheme()) return;
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (frontend::kWindowControls[i].kind == frontend::ControlKind::GroupBox) {
            SetWindowSubclass(controls[i], GroupBoxInTheScheme, 1, 0);
        }
    }
}

// The close glyph for every state of the button, the greyed one for the disabled state.
ImageListHandle MakeCloseGlyph(const ComApartment& com, HINSTANCE instance, UINT dpi) {
    const SIZE size{frontend::kCloseGlyphSide, frontend::kCloseGlyphSide};
    // On a button in the visual style's light colours the glyph stays as drawn.
    const bool inThemeColours = EditBoxesBlackOnWhite() || !ButtonsInTheStylesColours();
    const BitmapHandle normal = LoadPicture(com, instance, KVADREL_PICTURE_CLOSE, size, dpi, inThemeColours);
    const BitmapHandle disabled = LoadPicture(com, instance, KVADREL_PICTURE_CLOSE_DISABLED, size, dpi, inThemeColours);
    const SIZE drawn = PictureSize(normal.get());
    ImageListHandle list(ImageList_Create(drawn.cx, drawn.cy, ILC_COLOR32, 6, 0));
    if (!list) throw std::runtime_error("cannot make the close glyph's image list");
    // In the order of the button states: normal, hot, pressed, disabled, default, stylus hot.
    for (const HBITMAP state : {normal.get(), normal.get(), normal.get(), disabled.get(), normal.get(), normal.get()}) {
        ImageList_Add(list.get(), state, nullptr);
    }
    return list;
}

// UI Automation's LiveSetting property and its value Polite, which MinGW's headers lack; the
// interface's and the class's identifiers are spelt out too, so that nothing links oleacc or uuid.
constexpr GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;
constexpr GUID kAccPropServicesClass = {0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
constexpr GUID kAccPropServicesInterface = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};

AcceleratorHandle MakeShortcuts(int firstCommand) {
    ACCEL keys[std::size(frontend::kResultShortcuts)] = {};
    for (std::size_t i = 0; i < std::size(keys); ++i) {
        keys[i] = {FVIRTKEY | FCONTROL, static_cast<WORD>(frontend::kResultShortcuts[i].digit),
                   static_cast<WORD>(firstCommand + static_cast<int>(i))};
    }
    return AcceleratorHandle(CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys))));
}

SIZE SizeAt96(int control) {
    const frontend::Rect rect = FindControlById(control)->rect;
    return {rect.width, rect.height};
}

// The pictures are decoration, and the window works without them: where Windows Imaging Component
// or COM is missing (a stripped-down Windows, Wine without windowscodecs) the program goes on with empty
// pictures rather than not at all, or with a box the user can do nothing about.
template <typename Load>
auto Decoration(Load load) -> decltype(load()) {
    try {
        return load();
    } catch (const std::runtime_error&) {
        return {};
    }
}

}  // namespace

TfRMS::TfRMS(HINSTANCE instance, char32_t decimalSeparator) : instance_(instance), decimalSeparator_(decimalSeparator) {
    RegisterWindowClass(instance, &TfRMS::Procedure);
    if (!CreateWindowExW(kWindowExStyle, kClassName, Utf16(frontend::WindowCaption()).c_str(), kWindowStyle,
                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance,
                         this)) {
        throw std::runtime_error("cannot create the window");
    }
    try {
        CreateControls();
        Layout(DpiOf(window_));
        shortcuts_ = MakeShortcuts(kFirstShortcutCommand);
    } catch (...) {
        DestroyWindow(window_);
        // Destroying the window posted the end of the message loop, which would close the box
        // that reports this error before anyone could read it.
        MSG quit{};
        PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        throw;
    }
}

TfRMS::~TfRMS() {
    if (annotations_) {
        const MSAAPROPID properties[] = {kLiveSettingProperty};
        for (const int id : {eRMS1, eRMS2}) {
            annotations_->ClearHwndProps(Control(id), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties, 1);
        }
        annotations_->Release();
    }
    if (window_) DestroyWindow(window_);
}

void TfRMS::MarkLiveRegions() {
    if (annotations_) return;
    void* object = nullptr;
    if (FAILED(Com().Create(kAccPropServicesClass, kAccPropServicesInterface, &object)) || !object) return;
    annotations_ = static_cast<IAccPropServices*>(object);
    VARIANT polite{};
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    // Wine 8 has the object but not the annotations: screen readers there miss only the setting.
    for (const int id : {eRMS1, eRMS2}) {
        annotations_->SetHwndProp(Control(id), static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, kLiveSettingProperty,
                                  polite);
    }
}

void TfRMS::AnnounceResults() const {
    for (const int id : {eRMS1, eRMS2}) {
        NotifyWinEvent(kLiveRegionChanged, Control(id), OBJID_CLIENT, CHILDID_SELF);
    }
}

HWND TfRMS::Control(int id) const {
    return FindControlById(id) ? controls_[static_cast<std::size_t>(id - kFirstControlId)] : nullptr;
}

void TfRMS::CreateControls() {
    for (std::size_t i = 0; i < kControlCount; ++i) {
        const frontend::Control& entry = frontend::kWindowControls[i];
        const int id = kFirstControlId + static_cast<int>(i);
        if (entry.kind == frontend::ControlKind::Edit) {
            // Screen readers name an edit box after the label just before it in the z-order: a
            // hidden one, as the Greek letters after the boxes, or nothing, are all they show.
            if (!CreateWindowExW(0, WC_STATICW, Utf16(entry.accessibleName).c_str(), WS_CHILD | SS_LEFT | SS_NOPREFIX,
                                 0, 0, 0, 0, window_, nullptr, instance_, nullptr)) {
                throw std::runtime_error("cannot create the label of " + std::string(entry.name));
            }
        }
        const WindowsClass windowsClass = ClassFor(entry, id);
        controls_[i] =
            CreateWindowExW(windowsClass.exStyle, windowsClass.name, StartText(entry).c_str(), windowsClass.style, 0, 0,
                            0, 0, window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
        if (!controls_[i]) throw std::runtime_error("cannot create the control " + std::string(entry.name));
        if (entry.kind == frontend::ControlKind::Edit) {
            // Whatever is pasted, the box answers at once; what it does not take, EN_MAXTEXT tells.
            SendMessageW(controls_[i], EM_SETLIMITTEXT, frontend::kInputLimit, 0);
        }
    }
    GroupBoxesInTheScheme(controls_);
    lastFocus_ = Control(eCalc);
    // A group box is a frame behind the controls in it: it goes to the bottom of the z-order,
    // which leaves the tab order of the others as it was.
    for (std::size_t i = 0; i < kControlCount; ++i) {
        if (frontend::kWindowControls[i].kind == frontend::ControlKind::GroupBox) {
            SetWindowPos(controls_[i], HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

const ComApartment& TfRMS::Com() {
    if (!com_) com_ = std::make_unique<ComApartment>();
    return *com_;
}

void TfRMS::ShowPictures(UINT dpi) {
    formula1_ =
        Decoration([&] { return LoadPicture(Com(), instance_, KVADREL_PICTURE_FORMULA_RMS1, SizeAt96(Image3), dpi); });
    formula2_ =
        Decoration([&] { return LoadPicture(Com(), instance_, KVADREL_PICTURE_FORMULA_RMS2, SizeAt96(Image4), dpi); });
    ImageListHandle closeGlyph = Decoration([&] { return MakeCloseGlyph(Com(), instance_, dpi); });
    BUTTON_IMAGELIST glyph{};
    glyph.himl = closeGlyph.get();
    glyph.margin = {Scaled(4, dpi), 0, 0, 0};
    glyph.uAlign = BUTTON_IMAGELIST_ALIGN_LEFT;
    if (closeGlyph) SendMessageW(Control(bbClose), BCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(&glyph));
    // The button has let go of the old list now.
    closeGlyph_ = std::move(closeGlyph);
    for (const int id : {Image3, Image4, bbClose}) InvalidateRect(Control(id), nullptr, FALSE);
}

void TfRMS::ShowIcons(UINT dpi) {
    // The big icon, on the taskbar button and in the task switcher, is the program's own; the
    // small one, in the title bar and on the system menu, is the window's. Each is the icon file's
    // image for this dpi's icon size. Shared icons: Windows keeps them for the module's lifetime.
    const auto icon = [this, dpi](int id, int width, int height) {
        return reinterpret_cast<LPARAM>(LoadImageW(instance_, MAKEINTRESOURCEW(id), IMAGE_ICON,
                                                   SystemMetric(width, dpi), SystemMetric(height, dpi), LR_SHARED));
    };
    SendMessageW(window_, WM_SETICON, ICON_BIG, icon(KVADREL_ICON_PROGRAM, SM_CXICON, SM_CYICON));
    SendMessageW(window_, WM_SETICON, ICON_SMALL, icon(KVADREL_ICON_WINDOW, SM_CXSMICON, SM_CYSMICON));
}

void TfRMS::Layout(UINT dpi) {
    if (shown_) {
        ShowIcons(dpi);
        ShowPictures(dpi);
    }
    dpi_ = dpi;
    fonts_ = ChooseFonts(dpi);
    TEXTMETRICW metrics{};
    const ScreenContext screen(fonts_.text.get());
    GetTextMetricsW(screen.get(), &metrics);

    for (std::size_t i = 0; i < kControlCount; ++i) {
        const frontend::Control& entry = frontend::kWindowControls[i];
        const frontend::Rect at = frontend::InWindow(entry);
        int width = Scaled(at.width, dpi);
        int height = Scaled(at.height, dpi);
        if (entry.kind == frontend::ControlKind::SizedToText) {
            const std::wstring text = Utf16(entry.text);
            SIZE extent{};
            GetTextExtentPoint32W(screen.get(), text.c_str(), static_cast<int>(text.size()), &extent);
            width = extent.cx;
            height = metrics.tmHeight;
        }
        const bool greek = entry.kind == frontend::ControlKind::GreekLabel;
        if (greek) SetWindowTextW(controls_[i], Utf16(frontend::GreekLabelText(entry, fonts_.greekSymbolFont)).c_str());
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(greek ? fonts_.greek.get() : fonts_.text.get()),
                     FALSE);
        SetWindowPos(controls_[i], nullptr, Scaled(at.x, dpi), Scaled(at.y, dpi), width, height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(window_, nullptr, TRUE);
}

void TfRMS::ShowCentred(int showCommand) {
    const RECT area = WorkArea(window_);
    const SIZE frame = FrameSize({Scaled(frontend::kClientWidth, dpi_), Scaled(frontend::kClientHeight, dpi_)},
                                 kWindowStyle, kWindowExStyle, dpi_);
    const frontend::Point at = frontend::FirstWindowPosition(
        {area.left, area.top, area.right - area.left, area.bottom - area.top}, frame.cx, frame.cy);
    SetWindowPos(window_, nullptr, at.x, at.y, frame.cx, frame.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window_, showCommand);
    // The window manager takes the icons at any time; on the screen first, the window comes sooner.
    shown_ = true;
    ShowIcons(dpi_);
    UpdateWindow(window_);
    SetFocus(lastFocus_);
    PostMessageW(window_, kShowPictures, 0, 0);
}

LRESULT CALLBACK TfRMS::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) noexcept {
    if (message == WM_NCCREATE) {
        auto* created = static_cast<TfRMS*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        created->window_ = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto* self = reinterpret_cast<TfRMS*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    bool handled = false;
    RunHandler(window, [&] {
        result = self->Handle(message, wParam, lParam);
        handled = true;
    });
    return handled ? result : DefWindowProcW(window, message, wParam, lParam);
}

LRESULT TfRMS::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            OnCommand(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case DM_GETDEFID:
            // Which button Enter presses: IsDialogMessage asks when Enter is pressed in an edit box,
            // and when the focus moves, to give that button the default frame.
            return MAKELRESULT(GetFocus() == Control(bbClose) ? bbClose : eCalc, DC_HASDEFID);
        case WM_NEXTDLGCTL:
            OnNextControl(wParam, lParam);
            return 0;
        case kMatchDefault:
            MatchDefaultToFocus();
            return 0;
        case kShowPictures:
            ShowPictures(dpi_);
            Decoration([this] {
                MarkLiveRegions();
                return 0;
            });
            return 0;
        case kShowInputLimit:
            ReportNotice(window_, frontend::InputLimitText());
            inputLimitShown_ = false;
            return 0;
        case WM_SYSCOLORCHANGE:
            // Another colour scheme: the pictures in its edit boxes' colours.
            if (shown_) ShowPictures(dpi_);
            break;
        case WM_SETTINGCHANGE:
            // The user changed the regional settings: numbers are read and written the new way at
            // once, as every other program does.
            if (lParam && wcscmp(reinterpret_cast<const wchar_t*>(lParam), L"intl") == 0) {
                decimalSeparator_ = ChangedDecimalSeparator();
            }
            break;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = GetFocus();
                if (focus && IsChild(window_, focus)) lastFocus_ = focus;
            } else if (HIWORD(wParam) == 0 && lastFocus_) {  // not minimised
                SetFocus(lastFocus_);
                return 0;
            }
            break;
        case WM_SETFOCUS:
            if (lastFocus_) SetFocus(lastFocus_);
            return 0;
        case WM_DRAWITEM:
            DrawPicture(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
            return TRUE;
        case WM_DPICHANGED: {
            Layout(HIWORD(wParam));
            const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                         suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TfRMS::OnCommand(int id, int notification) {
    const auto close = [this] { SendMessageW(window_, WM_CLOSE, 0, 0); };
    if (notification == 1 && id >= kFirstShortcutCommand &&
        id < kFirstShortcutCommand + static_cast<int>(std::size(frontend::kResultShortcuts))) {
        const HWND box = Control(
            ControlIdByName(frontend::kResultShortcuts[static_cast<std::size_t>(id - kFirstShortcutCommand)].box));
        SetFocus(box);
        SendMessageW(box, EM_SETSEL, 0, -1);
        return;
    }
    if (notification == EN_SETFOCUS) FocusMoved();
    if (notification == EN_MAXTEXT && !inputLimitShown_) {
        // Told once the paste is over: the box is in the middle of changing its text.
        inputLimitShown_ = PostMessageW(window_, kShowInputLimit, 0, 0) != FALSE;
        return;
    }
    switch (id) {
        case eCalc:
        case bbClose:
            if (notification == BN_CLICKED) {
                if (id == eCalc) {
                    eCalcClick();
                } else {
                    close();
                }
            }
            if (notification == BN_SETFOCUS || notification == BN_KILLFOCUS) FocusMoved();
            break;
        case IDOK:  // Enter with no default button; DM_GETDEFID always names one, but to be sure
            if (GetFocus() == Control(bbClose)) {
                close();
            } else {
                eCalcClick();
            }
            break;
        case IDCANCEL:  // Escape does nothing
        default:
            break;
    }
}

void TfRMS::FocusMoved() {
    MatchDefaultToFocus();
    // Wine's IsDialogMessage takes the frame from every button after Tab has moved the focus,
    // when the controls have been told already; so once more when it is done.
    PostMessageW(window_, kMatchDefault, 0, 0);
}

void TfRMS::MatchDefaultToFocus() {
    // As Windows' dialog manager does: the focused button is the one Enter presses, and it wears
    // the default frame; with the focus anywhere else the default button, Calculate, wears it.
    const bool onClose = GetFocus() == Control(bbClose);
    SendMessageW(Control(bbClose), BM_SETSTYLE, (onClose ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | BS_NOTIFY, TRUE);
    SendMessageW(Control(eCalc), BM_SETSTYLE, (onClose ? BS_PUSHBUTTON : BS_DEFPUSHBUTTON) | BS_NOTIFY, TRUE);
}

// Tab and Shift+Tab: IsDialogMessage asks the window to move the focus, as a dialog box would.
void TfRMS::OnNextControl(WPARAM wParam, LPARAM lParam) {
    const HWND next =
        LOWORD(lParam) ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(window_, GetFocus(), wParam != 0);
    if (!next) return;
    SetFocus(next);
    // An edit box reached by the keyboard has its text selected, ready to be typed over.
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(next, EM_SETSEL, 0, -1);
}

void TfRMS::DrawPicture(const DRAWITEMSTRUCT& item) const {
    const HBITMAP picture = item.CtlID == static_cast<UINT>(Image3) ? formula1_.get() : formula2_.get();
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    if (!picture) return;
    const SIZE size = PictureSize(picture);
    const HDC source = CreateCompatibleDC(item.hDC);
    const HGDIOBJ old = SelectObject(source, picture);
    // At the control's top-left corner: drawn for the control's size, it fills it.
    BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, std::min<LONG>(size.cx, item.rcItem.right - item.rcItem.left),
           std::min<LONG>(size.cy, item.rcItem.bottom - item.rcItem.top), source, 0, 0, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
}

void TfRMS::eCalcClick() noexcept {
    RunHandler(window_, [this] { Calculate(); });
}

void TfRMS::Calculate() {
    const ResultTexts results =
        RunCalculation(Utf8(WindowText(Control(eAlfa))), Utf8(WindowText(Control(eBeta))), decimalSeparator_, state_);
    SetWindowTextW(Control(eRMS1), Utf16(results.rms1).c_str());
    SetWindowTextW(Control(eRMS2), Utf16(results.rms2).c_str());
    AnnounceResults();
}

}  // namespace kvadrel::win32
