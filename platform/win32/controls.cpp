// SPDX-License-Identifier: MIT
// The forms controls over Win32 windows: each control creates its window as a child of its
// container's and forwards its properties; messages become events in messages.cpp.
#include <algorithm>
#include <cstring>
#include <memory>

#include "checkbox.h"
#include "errorreport.h"
#include "form.h"
#include "frame.h"
#include "hscrollbar.h"
#include "label.h"
#include "native.h"
#include "optionbutton.h"
#include "picturebox.h"

namespace platform {
namespace {

using win32::createChild;

// Backs the form and its controls with native windows, and keeps what a window does not hold, such
// as the visible flag, a scroll range or a backing image, in a Native record. A constructor
// creates the window, wraps its handle in that record and passes it to Control, which ties the
// window to the object and enters it in the container's list. Value setters raise their events
// themselves, because the calls they make to the window notify nobody. A picture box is drawn in
// memory: ensureImage matches the bitmap to the box and Cls fills it. Destruction takes the
// children first, then the window.
template <class N = Control::Native>
std::unique_ptr<Control::Native> make(HWND hwnd) {
    auto native = std::make_unique<N>();
    native->hwnd = hwnd;
    return native;
}

HWND hwndOf(const Control *control) { return control->native().hwnd; }

// The cast holds because HScrollBar's constructor makes its record as a ScrollBarNative; box
// relies on PictureBox's constructor in the same way.
win32::ScrollBarNative &bar(const HScrollBar *control) {
    return static_cast<win32::ScrollBarNative &>(control->native());
}

win32::PictureBoxNative &box(const PictureBox *control) {
    return static_cast<win32::PictureBoxNative &>(control->native());
}

// The thumb covers LargeChange of the range, as on the Qt side; the top position is then Max.
void applyRange(const HScrollBar *control) {
    const win32::ScrollBarNative &b = bar(control);
    SCROLLINFO info{
        sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    info.nMin = b.min;
    // Windows stops the thumb at nMax - nPage + 1. With max 100 and largeChange 10, nMax is 109
    // and the last position 109 - 10 + 1 = 100, so Max stays reachable.
    info.nMax = b.max + b.largeChange - 1;
    info.nPage = UINT(std::max<int>(b.largeChange, 1));
    info.nPos = b.value;
    SetScrollInfo(b.hwnd, SB_CTL, &info, TRUE);
}

// Covering frames are stacked on top (the first child in Z order is the topmost).
void enableUncoveredFrames(HWND container) {
    // Screen rectangles of the visible frames met so far, all of them higher in the Z order than
    // the next one.
    std::vector<RECT> above;
    for (HWND child = GetWindow(container, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        auto *frame = dynamic_cast<Frame *>(win32::controlOf(child));
        // Visible reads the stored flag, not the window's state, so a frame hidden here earlier is
        // still considered and comes back once nothing covers it.
        if (frame == nullptr || !frame->Visible()) continue;
        RECT place;
        GetWindowRect(child, &place);
        // One single frame must contain the whole rectangle; two that cover it only together do
        // not count. Equal edges do count, so of two frames at the same place the upper one stays
        // and the lower one is hidden.
        const bool covered = std::any_of(above.begin(), above.end(), [&](const RECT &r) {
            return r.left <= place.left && r.top <= place.top && r.right >= place.right &&
                   r.bottom >= place.bottom;
        });
        // A frame covered whole cannot be seen: hidden, it takes no input and costs no paint.
        EnableWindow(child, !covered);
        ShowWindow(child, covered ? SW_HIDE : SW_SHOWNA);
        above.push_back(place);
    }
}

}  // namespace

Control::Native::~Native() {
    // The window may already be gone, since Windows destroys child windows along with their
    // parent.
    if (hwnd != nullptr && IsWindow(hwnd)) {
        win32::attach(hwnd, nullptr);  // no event reaches a control being destroyed
        DestroyWindow(hwnd);
    }
}

namespace win32 {

// This body runs before the image member is destroyed. The bitmap has to leave the DC by then,
// because DeleteObject fails on a bitmap that is still selected.
PictureBoxNative::~PictureBoxNative() {
    if (dc != nullptr) {
        SelectObject(dc, originalBitmap);
        DeleteDC(dc);
    }
}

}  // namespace win32

// Control

Control::Control(Control *container, std::unique_ptr<Native> native)
    : m_container(container), m_native(std::move(native)) {
    // The container owns the control from here on and deletes it in its destructor, so controls
    // with a container must be created with new.
    if (m_container != nullptr) m_container->m_children.push_back(this);
    win32::attach(m_native->hwnd, this);
}

Control::~Control() {
    win32::attach(m_native->hwnd, nullptr);
    // The children go while this control's window still exists, because m_native is destroyed only
    // after this body. A child's destructor does not touch the list, so the iterators stay valid.
    for (auto child = m_children.rbegin(); child != m_children.rend(); ++child) delete *child;
}

void Control::setName(const std::string &name) { m_name = name; }

Rect Control::geometry() const {
    RECT r;
    GetWindowRect(m_native->hwnd, &r);
    // MapWindowPoints treats the rectangle as two points and turns screen coordinates into the
    // container's client coordinates. A form has no container and keeps screen coordinates, with
    // its border and caption included.
    if (m_container != nullptr)
        MapWindowPoints(nullptr, hwndOf(m_container), reinterpret_cast<POINT *>(&r), 2);
    return Rect{win32::toLogical(r.left), win32::toLogical(r.top),
                win32::toLogical(r.right - r.left), win32::toLogical(r.bottom - r.top)};
}

void Control::setGeometry(const Rect &rect) {
    MoveWindow(m_native->hwnd, win32::toDevice(rect.left), win32::toDevice(rect.top),
               win32::toDevice(rect.width), win32::toDevice(rect.height), TRUE);
}

bool Control::Visible() const { return m_native->visible; }

void Control::setVisible(bool visible) {
    // The wish is recorded apart from the window's state, because enableUncoveredFrames may hide
    // the window of a frame that still counts as visible.
    m_native->visible = visible;
    ShowWindow(m_native->hwnd, visible ? SW_SHOWNA : SW_HIDE);
}

// Form

namespace {

// There is no sizing border or maximize box, so the user cannot resize the form. setClientSize
// passes the same two style constants to compute the outer size; a window created with other
// styles would get the wrong client area.
constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;

HWND createForm() {
    // The window class must be registered before CreateWindowExW can find it by name.
    win32::registerClasses();
    const HWND hwnd = CreateWindowExW(kFormExStyle, win32::kFormClass, L"", kFormStyle,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (hwnd == nullptr) reportError("Cannot create the window: " + win32::lastErrorText() + ".");
    return hwnd;
}

}  // namespace

// The window is created without WS_VISIBLE, so the flag has to start false as well; show sets
// both.
Form::Form() : Control(nullptr, make(createForm())) { native().visible = false; }

Form::~Form() = default;

std::string Form::Caption() const { return win32::windowText(hwndOf(this)); }

void Form::setCaption(const std::string &caption) {
    SetWindowTextW(hwndOf(this), win32::wide(caption).c_str());
}

void Form::setIcon(const char *name) {
    const std::wstring resource = win32::wide(name);
    const HINSTANCE module = GetModuleHandleW(nullptr);
    // Shared icons from the module's resources: the system frees them.
    for (const auto &[which, metric] :
         {std::pair{ICON_BIG, SM_CXICON}, std::pair{ICON_SMALL, SM_CXSMICON}}) {
        // The large and the small icon are loaded separately, each at the size the system uses for
        // it. If the resource is not found, no message is sent and the window keeps the icon it
        // has.
        const int size = GetSystemMetrics(metric);
        if (HANDLE icon = LoadImageW(module, resource.c_str(), IMAGE_ICON, size, size, LR_SHARED))
            SendMessageW(hwndOf(this), WM_SETICON, which, LPARAM(icon));
    }
}

void Form::setClientSize(Size size) {
    RECT r{0, 0, win32::toDevice(size.width), win32::toDevice(size.height)};
    // The rectangle grows outwards from the client area, so left and top become negative. With
    // 3-pixel side borders, a client 400 device pixels wide becomes -3 to 403, and right - left
    // gives 406.
    AdjustWindowRectEx(&r, kFormStyle, FALSE, kFormExStyle);
    SetWindowPos(hwndOf(this), nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Tab follows the Z order of each container's children, and goes into a container marked
// WS_EX_CONTROLPARENT; so the controls of one container are restacked in the given order.
void Form::setTabOrder(const std::vector<Control *> &order) {
    // Each control is placed directly behind its predecessor, so the first one is the anchor and
    // stays where it is. Only neighbours in the list are compared, so the controls of one
    // container must be listed together.
    for (size_t i = 1; i < order.size(); ++i)
        if (order[i]->container() == order[i - 1]->container())
            SetWindowPos(hwndOf(order[i]), hwndOf(order[i - 1]), 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Groups run along the Z order from one WS_GROUP window to the next, so they are marked only
    // after the restacking.
    for (const Control *control : order)
        if (control->container() != nullptr) win32::markOptionGroups(hwndOf(control->container()));
}

void Form::show() {
    native().visible = true;
    ShowWindow(hwndOf(this), SW_SHOWNORMAL);
    // Paints the window at once instead of waiting for the message loop.
    UpdateWindow(hwndOf(this));
    // The first tab stop takes the focus, as in a dialog.
    if (HWND first = GetNextDlgTabItem(hwndOf(this), nullptr, FALSE)) SetFocus(first);
}

// Frame

namespace {

// A frame is a container window of our class (so its children's notifications reach our
// procedure) with a group box filling it, drawn below its controls. The frame paints its
// background under the group box, which draws only its line and caption.
HWND createFrame(Control &container) {
    const HWND frame = createChild(win32::kFrameClass, WS_GROUP, WS_EX_CONTROLPARENT, container);
    const HWND groupBox = CreateWindowExW(
        0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 0, 0, 0, frame,
        reinterpret_cast<HMENU>(INT_PTR(win32::kGroupBoxId)), GetModuleHandleW(nullptr), nullptr);
    // A newly created button uses the system font until it is told otherwise.
    SendMessageW(groupBox, WM_SETFONT, WPARAM(win32::guiFont()), FALSE);
    return frame;
}

}  // namespace

Frame::Frame(Control &container) : Control(&container, make(createFrame(container))) {}

// The caption belongs to the group box inside the frame, found by its child id; the frame's own
// window text is not used.
std::string Frame::Caption() const {
    return win32::windowText(GetDlgItem(hwndOf(this), win32::kGroupBoxId));
}

void Frame::setCaption(const std::string &caption) {
    SetWindowTextW(GetDlgItem(hwndOf(this), win32::kGroupBoxId), win32::wide(caption).c_str());
}

// Position 0 brings the frame to the front; any other value sends it to the back. The restacking
// comes first, because the coverage check reads the new Z order.
void Frame::ZOrder(int Position) {
    SetWindowPos(hwndOf(this), Position == 0 ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (container() != nullptr) enableUncoveredFrames(hwndOf(container()));
}

// Label

Label::Label(Control &container)
    : Control(&container, make(createChild(L"STATIC", SS_LEFT | SS_NOPREFIX, 0, container))) {}

std::string Label::Caption() const { return win32::windowText(hwndOf(this)); }

void Label::setCaption(const std::string &caption) {
    SetWindowTextW(hwndOf(this), win32::wide(caption).c_str());
}

void Label::Refresh() {
    // TRUE erases the background first, so the old text does not show through the new;
    // UpdateWindow then paints before returning.
    InvalidateRect(hwndOf(this), nullptr, TRUE);
    UpdateWindow(hwndOf(this));
}

// CheckBox

CheckBox::CheckBox(Control &container)
    : Control(&container,
              make(createChild(L"BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 0, container))) {
}

std::string CheckBox::Caption() const { return win32::windowText(hwndOf(this)); }

void CheckBox::setCaption(const std::string &caption) {
    SetWindowTextW(hwndOf(this), win32::wide(caption).c_str());
}

int16_t CheckBox::Value() const {
    return SendMessageW(hwndOf(this), BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

void CheckBox::setValue(int16_t value) {
    // Any nonzero value counts as ticked, so setting 5 on a ticked box changes nothing and raises
    // no Click.
    const int16_t ticked = value != 0 ? 1 : 0;
    if (ticked == Value()) return;
    // BM_SETCHECK does not send the notification a user's click does, so Click is raised here,
    // after the new state is in place.
    SendMessageW(hwndOf(this), BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
    Click.raise();
}

void CheckBox::fitCaption() {
    const HWND hwnd = hwndOf(this);
    const std::wstring text = win32::wide(Caption());
    const HDC dc = GetDC(hwnd);
    // A DC from GetDC starts with the system font, so the text would be measured wrongly without
    // this. The old font goes back before the DC is released.
    const HGDIOBJ old = SelectObject(dc, win32::guiFont());
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &extent);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // The check mark, the space the button leaves after it, the text, and a pixel either side
    // for the focus rectangle drawn around the text.
    const int needed =
        GetSystemMetrics(SM_CXMENUCHECK) + GetSystemMetrics(SM_CXEDGE) * 2 + extent.cx + 2;
    const HWND parent = GetParent(hwnd);
    auto placeOf = [parent](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
        return r;
    };
    const RECT me = placeOf(hwnd);
    // The box never gets narrower for the sake of its text; only a neighbour on the right can
    // reduce the width below the present one.
    int width = std::max<int>(me.right - me.left, needed);
    for (HWND sibling = GetWindow(parent, GW_CHILD); sibling != nullptr;
         sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        const Control *control = win32::controlOf(sibling);
        if (sibling == hwnd || control == nullptr || !control->Visible()) continue;
        const RECT r = placeOf(sibling);
        // Only siblings that start further right and share some of the box's height limit it; one
        // that merely touches its top or bottom edge does not.
        if (r.left <= me.left || r.top >= me.bottom || r.bottom <= me.top) continue;
        // Leaves one pixel free before the neighbour. With the box at 10, 120 pixels needed and a
        // neighbour at 100, the width becomes 100 - 1 - 10 = 89.
        width = std::min<int>(width, r.left - 1 - me.left);
    }
    SetWindowPos(hwnd, nullptr, 0, 0, width, me.bottom - me.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// OptionButton

OptionButton::OptionButton(int16_t index, Control &container)
    : Control(&container,
              make(createChild(L"BUTTON", BS_AUTORADIOBUTTON | BS_PUSHLIKE, 0, container))),
      m_index(index) {
    // The new button changes the grouping of its container; its window is already attached by the
    // Control constructor at this point.
    win32::markOptionGroups(hwndOf(&container));
}

std::string OptionButton::Caption() const { return win32::windowText(hwndOf(this)); }

void OptionButton::setCaption(const std::string &caption) {
    SetWindowTextW(hwndOf(this), win32::wide(caption).c_str());
}

bool OptionButton::Value() const {
    return SendMessageW(hwndOf(this), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void OptionButton::setValue(bool value) {
    // An option goes off only when another in its container goes on, so false is ignored, and
    // choosing the current option again raises no Click.
    if (!value || Value()) return;
    const HWND parent = GetParent(hwndOf(this));
    // BM_SETCHECK does not clear the other radio buttons as a user's click does, so the loop sets
    // every option button of the container, this one on and the rest off.
    for (HWND sibling = GetWindow(parent, GW_CHILD); sibling != nullptr;
         sibling = GetWindow(sibling, GW_HWNDNEXT))
        if (dynamic_cast<OptionButton *>(win32::controlOf(sibling)) != nullptr)
            SendMessageW(sibling, BM_SETCHECK,
                         sibling == hwndOf(this) ? BST_CHECKED : BST_UNCHECKED, 0);
    win32::markOptionGroups(parent);
    Click.raise(m_index);
}

// HScrollBar

HScrollBar::HScrollBar(Control &container)
    : Control(&container, make<win32::ScrollBarNative>(createChild(
                              L"SCROLLBAR", SBS_HORZ | WS_TABSTOP | WS_GROUP, 0, container))) {
    // Gives the new window the range, page and position its record starts with.
    applyRange(this);
}

int16_t HScrollBar::Min() const { return bar(this).min; }
int16_t HScrollBar::Max() const { return bar(this).max; }
int16_t HScrollBar::LargeChange() const { return bar(this).largeChange; }
int16_t HScrollBar::SmallChange() const { return bar(this).smallChange; }
int16_t HScrollBar::Value() const { return bar(this).value; }

void HScrollBar::setMin(int16_t min) {
    bar(this).min = min;
    applyRange(this);
}

void HScrollBar::setMax(int16_t max) {
    bar(this).max = max;
    applyRange(this);
}

void HScrollBar::setLargeChange(int16_t step) {
    bar(this).largeChange = step;
    applyRange(this);
}

// The window is not told, because SCROLLINFO has no field for the arrow step.
void HScrollBar::setSmallChange(int16_t step) { bar(this).smallChange = step; }

void HScrollBar::setValue(int16_t value) {
    win32::ScrollBarNative &b = bar(this);
    // std::clamp needs its lower bound not to exceed the upper one, hence the inner max: with Min
    // 5 and Max 3, any value becomes 5.
    const auto clamped = int16_t(std::clamp(value, b.min, std::max(b.min, b.max)));
    if (clamped == b.value) return;
    // Stored before Change is raised, so a handler that reads Value gets the new one. A handler
    // that sets the same value again ends at the check above.
    b.value = clamped;
    SetScrollPos(b.hwnd, SB_CTL, clamped, TRUE);
    Change.raise();
}

// PictureBox

PictureBox::PictureBox(Control &container)
    : Control(&container, make<win32::PictureBoxNative>(createChild(
                              win32::kPictureBoxClass, 0, WS_EX_CLIENTEDGE, container))) {}

platform::Picture PictureBox::Picture() const { return box(this).picture; }

namespace {

// The drawing area, in canvas pixels: the box's size in 96-dpi pixels less the 2-pixel edge on
// each side. The backing image has this size; above 96 dpi it is painted scaled to the client
// area (see messages.cpp), as the rest of the window is.
Size drawingSize(const PictureBox *control) {
    RECT r;
    GetWindowRect(control->native().hwnd, &r);
    // A box 104 logical pixels wide has 100 to draw on; one narrower than its two edges gives 0,
    // not a negative width.
    return Size{std::max(0, win32::toLogical(r.right - r.left) - 2 * PictureBox::kBorder),
                std::max(0, win32::toLogical(r.bottom - r.top) - 2 * PictureBox::kBorder)};
}

// The backing image follows the drawing area's size; made when first used.
void ensureImage(PictureBox *control) {
    win32::PictureBoxNative &b = box(control);
    const Size size = drawingSize(control);
    if (b.dc == nullptr) {
        b.dc = CreateCompatibleDC(nullptr);
        // The DC's initial bitmap is kept so that it can be selected again whenever the image has
        // to be released.
        b.originalBitmap = GetCurrentObject(b.dc, OBJ_BITMAP);
    }
    // An image of the right size is kept together with everything drawn on it.
    if (b.image.width() == size.width && b.image.height() == size.height && !b.image.isNull())
        return;
    // The assignment below frees the old bitmap, which must not be selected in a DC at that
    // moment. The DC itself stays, so a handle from hDC survives a change of size.
    SelectObject(b.dc, b.originalBitmap);
    b.image = size.width > 0 && size.height > 0 ? Bitmap(size.width, size.height) : Bitmap();
    if (!b.image.isNull()) SelectObject(b.dc, reinterpret_cast<HBITMAP>(b.image.native()));
    // A new bitmap is black, so Cls gives it the background and picture. Drawings on the previous
    // image are not carried over.
    control->Cls();
}

}  // namespace

void PictureBox::setPicture(const platform::Picture &picture) {
    box(this).picture = picture;
    // Repeats the current setting to size the box for the new picture, which must therefore be
    // stored first.
    setAutoSize(AutoSize());
    Cls();
}

const Bitmap &PictureBox::Image() {
    ensureImage(this);
    return box(this).image;
}

uint32_t PictureBox::hDC() {
    ensureImage(this);
    // Windows keeps GDI handles within 32 significant bits even in 64-bit programs, so the
    // narrowing loses nothing.
    return uint32_t(reinterpret_cast<uintptr_t>(box(this).dc));
}

float PictureBox::ScaleWidth() const { return float(drawingSize(this).width); }
float PictureBox::ScaleHeight() const { return float(drawingSize(this).height); }

// Changes only the backing image; the window shows the result at its next paint, which Refresh
// forces.
void PictureBox::Cls() {
    win32::PictureBoxNative &b = box(this);
    if (b.image.isNull()) {
        ensureImage(this);  // which clears a new image
        return;
    }
    // pixelsOf flushes pending GDI drawing first, so no earlier drawing call can land on top of
    // the pixels written here.
    uint32_t *to = win32::pixelsOf(b.image);
    const Bitmap *picture = b.picture.bitmap();
    const uint32_t *from = picture != nullptr ? win32::pixelsOf(*picture) : nullptr;
    const int32_t w = b.image.width(), h = b.image.height();
    // Without picture pixels both sizes are 0, so the whole image gets the background colour and
    // the copy loop does not run.
    const int32_t pw = from != nullptr ? picture->width() : 0;
    const int32_t ph = from != nullptr ? picture->height() : 0;
    // The background colour shows only where the picture does not reach.
    if (pw < w || ph < h) {
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        // COLORREF has red in its lowest byte, the bitmap has blue there. Red 0x10, green 0x20 and
        // blue 0x30 arrive as 0x00302010 and are stored as 0xFF102030.
        const uint32_t pixel = 0xFF000000u | uint32_t(GetRValue(face)) << 16 |
                               uint32_t(GetGValue(face)) << 8 | GetBValue(face);
        std::fill(to, to + size_t(w) * size_t(h), pixel);
    }
    // Rows of 32-bit pixels have no padding, so each width is also the row stride. A 120 × 40
    // picture in a 100 × 50 image gives 40 rows of 100 pixels; the rest is cut off.
    for (int32_t y = 0; y < std::min(h, ph); ++y)
        std::memcpy(to + size_t(y) * size_t(w), from + size_t(y) * size_t(pw),
                    size_t(std::min(w, pw)) * 4);
}

void PictureBox::Refresh() {
    InvalidateRect(hwndOf(this), nullptr, FALSE);
    UpdateWindow(hwndOf(this));
}

bool PictureBox::AutoSize() const { return box(this).autoSize; }

void PictureBox::setAutoSize(bool autoSize) {
    win32::PictureBoxNative &b = box(this);
    b.autoSize = autoSize;
    // Switching the setting off, or having no picture, leaves the box at its present size. A 100 ×
    // 50 picture makes it 104 × 54 logical pixels, converted to device pixels.
    if (!autoSize || b.picture.isNull()) return;
    // The drawing area takes the picture's size, plus the edge.
    SetWindowPos(b.hwnd, nullptr, 0, 0, win32::toDevice(b.picture.size().width + 2 * kBorder),
                 win32::toDevice(b.picture.size().height + 2 * kBorder),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace platform
