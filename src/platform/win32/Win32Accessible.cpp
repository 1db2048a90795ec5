/*
 * Gives a window's client area to Microsoft Active Accessibility readers as one IAccessible object
 * whose children are the elements of an AccessibleTree. AnswerAccessibleObject creates a
 * ClientAccessible for WM_GETOBJECT and hands it to LresultFromObject. Each method first fetches
 * the tree through the link and answers CO_E_OBJNOTCONNECTED when the window or the tree is gone.
 * It then maps the reader's VARIANT child id to a zero-based index with ChildOf and reads that
 * element. Child ids are one more than tree indices in both directions, through SetChild and
 * ChildOf. Focus changes and dialog openings are announced with NotifyWinEvent.
 */
#include "platform/win32/Win32Accessible.h"

#include "platform/win32/SystemHeaders.h"

#include <oleacc.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "platform/win32/SystemLibrary.h"
#include "platform/win32/Win32Text.h"

namespace {

// Ours: the import libraries' copies are not to be trusted.
constexpr GUID UnknownIid = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID DispatchIid = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr GUID AccessibleIid = {
    0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

constexpr int Self = -1;
constexpr int NoSuchChild = -2;

// Whoever asks for an accessible object has loaded these libraries already: the reader's
// calls come through them.
BSTR StringOf(const std::string& utf8) {
  // The function is looked up on every call.
  auto* allocate = OleAut32().Function<decltype(SysAllocString)>("SysAllocString");
  return allocate ? allocate(Wide(utf8).c_str()) : nullptr;
}

void ClearVariant(VARIANT* v) {
  v->vt = VT_EMPTY;
}

// A string answer: S_FALSE and no string where there is nothing to say.
HRESULT AnswerText(const std::string& utf8, BSTR* out) {
  // An empty answer leaves *out as it was, which AnswerString has already set to null.
  if (utf8.empty()) return S_FALSE;
  *out = StringOf(utf8);
  return *out ? S_OK : E_OUTOFMEMORY;
}

void SetChild(VARIANT* out, int child) {
  out->vt = VT_I4;
  // Tree index 0 becomes child id 1, because id 0 is CHILDID_SELF.
  out->lVal = child == Self ? CHILDID_SELF : child + 1;
}

long RoleOf(AccessibleRole role) {
  switch (role) {
    case AccessibleRole::Client:
      return ROLE_SYSTEM_CLIENT;
    case AccessibleRole::PushButton:
      return ROLE_SYSTEM_PUSHBUTTON;
    case AccessibleRole::StaticText:
      return ROLE_SYSTEM_STATICTEXT;
    case AccessibleRole::Dialog:
      return ROLE_SYSTEM_DIALOG;
  }
  return ROLE_SYSTEM_CLIENT;
}

TPoint CentreOf(const TRect& r) {
  return {r.Left + r.Width() / 2, r.Top + r.Height() / 2};
}

// The nearest child whose centre lies in direction from child's: distance along it plus
// twice the distance across; ties to the earlier child. -1 when none.
int NearestChild(const AccessibleTree& tree, int from, long direction) {
  // Example for NAVDIR_RIGHT from a centre at (0,0): a child at (10,3) scores 10 + 2 × 3 = 16, a
  // child at (12,0) scores 12 and wins, and a child at (−5,0) is skipped because it lies behind.
  const TPoint start = CentreOf(tree.Child(from).Place);
  int best = -1;
  long long bestScore = std::numeric_limits<long long>::max();
  for (int child = 0; child < tree.ChildCount(); ++child) {
    if (child == from) continue;
    const TPoint centre = CentreOf(tree.Child(child).Place);
    const long long dx = centre.X - start.X;
    const long long dy = centre.Y - start.Y;
    long long along = 0;
    long long across = 0;
    switch (direction) {
      case NAVDIR_LEFT:
        along = -dx, across = dy;
        break;
      case NAVDIR_RIGHT:
        along = dx, across = dy;
        break;
      case NAVDIR_UP:
        along = -dy, across = dx;
        break;
      // NAVDIR_DOWN lands here; accNavigate passes only the four directions.
      default:
        along = dy, across = dx;
        break;
    }
    // Children level with the start or behind it along the direction are never candidates.
    if (along <= 0) continue;
    const long long score = along + 2 * std::llabs(across);
    // A strict less-than keeps the earlier child on equal scores.
    if (score < bestScore) bestScore = score, best = child;
  }
  return best;
}

class ClientAccessible final : public IAccessible {
 public:
  ClientAccessible(HWND window, AccessibleLinkPtr link) : Window_(window), Link_(std::move(link)) {}

  // IUnknown. The object is the COM rule's own: it ends with its last reference.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualGUID(iid, UnknownIid) || IsEqualGUID(iid, DispatchIid) ||
        IsEqualGUID(iid, AccessibleIid)) {
      *object = static_cast<IAccessible*>(this);
      // The pointer handed out counts as a reference; the reader must Release it.
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++References_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --References_;
    // After delete, only the local copy of the count is used.
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: readers call the interface directly; no type library is offered.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible.
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!parent) return E_POINTER;
    *parent = nullptr;
    if (!Tree()) return CO_E_OBJNOTCONNECTED;
    auto* standard =
        OleAcc().Function<decltype(CreateStdAccessibleObject)>("CreateStdAccessibleObject");
    if (!standard) return E_FAIL;
    // The parent is the window's standard object, so readers continue into the frame above the
    // client.
    return standard(Window_, OBJID_WINDOW, DispatchIid, reinterpret_cast<void**>(parent));
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    *count = tree->ChildCount();
    return S_OK;
  }
  // The children are simple elements: the parent answers for them.
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
    if (!child) return E_POINTER;
    *child = nullptr;
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    const int which = ChildOf(*tree, id);
    if (which == NoSuchChild) return E_INVALIDARG;
    if (which == Self) {
      AddRef();
      *child = this;
      return S_OK;
    }
    return S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
    return AnswerString(id, name, [this](const AccessibleElement* element) {
      // The client itself is named by the window's title.
      return element ? element->Name : Title();
    });
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
    return AnswerString(id, value, [](const AccessibleElement*) { return std::string(); });
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* description) override {
    return AnswerString(id, description, [](const AccessibleElement* element) {
      return element ? element->Description : std::string();
    });
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
    if (!role) return E_POINTER;
    ClearVariant(role);
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    const int which = ChildOf(*tree, id);
    if (which == NoSuchChild) return E_INVALIDARG;
    role->vt = VT_I4;
    // Child roles come from each element; the client's role comes from the tree.
    role->lVal = RoleOf(which == Self ? tree->Role() : tree->Child(which).Role);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
    if (!state) return E_POINTER;
    ClearVariant(state);
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    const int which = ChildOf(*tree, id);
    if (which == NoSuchChild) return E_INVALIDARG;
    // A child is reported focused only while this window holds the keyboard focus, whatever the
    // tree records.
    const bool hasFocus = GetFocus() == Window_;
    long bits = 0;
    if (which == Self) {
      bits = STATE_SYSTEM_FOCUSABLE;
      // The client counts as focused only when the window has the focus and no child does.
      if (hasFocus && tree->FocusedChild() < 0) bits |= STATE_SYSTEM_FOCUSED;
    } else {
      // The element is copied, as it is in AnswerString.
      const AccessibleElement element = tree->Child(which);
      if (element.Focusable) bits |= STATE_SYSTEM_FOCUSABLE;
      if (element.Focused && hasFocus) bits |= STATE_SYSTEM_FOCUSED;
      if (element.Hot) bits |= STATE_SYSTEM_HOTTRACKED;
    }
    state->vt = VT_I4;
    state->lVal = bits;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override {
    return AnswerString(id, help, [](const AccessibleElement*) { return std::string(); });
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
    if (file) *file = nullptr;
    if (topic) *topic = 0;
    return Tree() ? DISP_E_MEMBERNOTFOUND : CO_E_OBJNOTCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* shortcut) override {
    return AnswerString(id, shortcut, [](const AccessibleElement* element) {
      return element ? element->Shortcut : std::string();
    });
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    ClearVariant(focus);
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    // Without the window's focus there is nothing to report: S_FALSE with an empty variant.
    if (GetFocus() != Window_) return S_FALSE;
    SetChild(focus, tree->FocusedChild() < 0 ? Self : tree->FocusedChild());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    ClearVariant(selection);
    return Tree() ? S_FALSE : CO_E_OBJNOTCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
    return AnswerString(id, action, [](const AccessibleElement* element) {
      return element ? element->DefaultAction : std::string();
    });
  }
  HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override {
    return Tree() ? DISP_E_MEMBERNOTFOUND : CO_E_OBJNOTCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT id) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    const int which = ChildOf(*tree, id);
    if (which == NoSuchChild) return E_INVALIDARG;
    RECT r{};
    if (which == Self) {
      // The client rectangle starts at (0,0); children's places are in the same client
      // coordinates.
      GetClientRect(Window_, &r);
    } else {
      const TRect place = tree->Child(which).Place;
      r = {place.Left, place.Top, place.Right, place.Bottom};
    }
    POINT origin{r.left, r.top};
    // Only the top-left corner is moved to screen coordinates; width and height do not change.
    ClientToScreen(Window_, &origin);
    *left = origin.x;
    *top = origin.y;
    *width = r.right - r.left;
    *height = r.bottom - r.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    ClearVariant(end);
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    const int from = ChildOf(*tree, start);
    if (from == NoSuchChild) return E_INVALIDARG;
    const int count = tree->ChildCount();
    int to = -1;
    switch (direction) {
      case NAVDIR_FIRSTCHILD:
      case NAVDIR_LASTCHILD:
        if (from != Self) return E_INVALIDARG;
        // An empty tree has no first or last child, so to stays −1 and the answer is S_FALSE.
        to = count == 0 ? -1 : direction == NAVDIR_FIRSTCHILD ? 0 : count - 1;
        break;
      case NAVDIR_NEXT:
      case NAVDIR_PREVIOUS:
        // From the client itself, its siblings are the frame's business.
        if (from == Self) return S_FALSE;
        to = direction == NAVDIR_NEXT ? from + 1 : from - 1;
        // Moving past the last child gives −1; moving before child 0 already gives −1, so both
        // ends give S_FALSE.
        if (to >= count) to = -1;
        break;
      case NAVDIR_UP:
      case NAVDIR_DOWN:
      case NAVDIR_LEFT:
      case NAVDIR_RIGHT:
        if (from == Self) return S_FALSE;
        to = NearestChild(*tree, from, direction);
        break;
      default:
        return E_INVALIDARG;
    }
    if (to < 0) return S_FALSE;
    SetChild(end, to);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    ClearVariant(hit);
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    POINT point{x, y};
    ScreenToClient(Window_, &point);
    RECT client{};
    GetClientRect(Window_, &client);
    if (!PtInRect(&client, point)) return S_FALSE;
    // A point inside the client but over no element is answered with the client itself.
    SetChild(hit, tree->ChildAt({point.x, point.y}) < 0 ? Self : tree->ChildAt({point.x, point.y}));
    return S_OK;
  }
  // Runs later, from the window's own loop: the action may open a modal box, which must not
  // run inside the reader's call.
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    const int which = ChildOf(*tree, id);
    if (which == NoSuchChild) return E_INVALIDARG;
    // Only children with a default action text can be acted on; the client has none.
    if (which == Self || tree->Child(which).DefaultAction.empty()) return DISP_E_MEMBERNOTFOUND;
    // wParam carries the zero-based tree index, not the reader's child id.
    if (!PostMessageW(Window_, AccessibleActionMessage, static_cast<WPARAM>(which), 0))
      return E_FAIL;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  ~ClientAccessible() = default;

  // The window check comes first, so a destroyed window gives null even while the link still has a
  // tree; callers also check for a null tree.
  AccessibleTree* Tree() const { return IsWindow(Window_) ? Link_->Tree() : nullptr; }

  // Self, a child from 0, or NoSuchChild.
  static int ChildOf(const AccessibleTree& tree, const VARIANT& id) {
    if (id.vt != VT_I4) return NoSuchChild;
    if (id.lVal == CHILDID_SELF) return Self;
    // Ids run from 1 to the child count; anything else, or a variant that is not VT_I4, is
    // rejected.
    if (id.lVal < 1 || id.lVal > tree.ChildCount()) return NoSuchChild;
    return static_cast<int>(id.lVal - 1);
  }

  std::string Title() const {
    // One more character for the terminating null; the resize then keeps just the characters
    // actually copied.
    std::wstring title(static_cast<std::size_t>(GetWindowTextLengthW(Window_)) + 1, L'\0');
    title.resize(static_cast<std::size_t>(
        GetWindowTextW(Window_, title.data(), static_cast<int>(title.size()))));
    return Narrow(title);
  }

  // what: the element's text (null element: the client itself).
  template <typename What>
  HRESULT AnswerString(const VARIANT& id, BSTR* out, What what) {
    if (!out) return E_POINTER;
    *out = nullptr;
    AccessibleTree* tree = Tree();
    if (!tree) return CO_E_OBJNOTCONNECTED;
    const int which = ChildOf(*tree, id);
    if (which == NoSuchChild) return E_INVALIDARG;
    if (which == Self) return AnswerText(what(nullptr), out);
    const AccessibleElement element = tree->Child(which);
    return AnswerText(what(&element), out);
  }

  HWND Window_;
  AccessibleLinkPtr Link_;
  // Starts at 1 for the reference AnswerAccessibleObject holds until it has handed the object
  // over.
  std::atomic<ULONG> References_{1};
};

}  // namespace

std::intptr_t AnswerAccessibleObject(HWND__* window, std::uintptr_t wParam,
                                     const AccessibleLinkPtr& link) {
  auto* answer = OleAcc().Function<decltype(LresultFromObject)>("LresultFromObject");
  // A null link is refused here, so Tree may use Link_ without checking it.
  if (!link || !answer || !EnterComApartment()) return 0;
  IAccessible* object = new ClientAccessible(window, link);
  const LRESULT result = answer(AccessibleIid, wParam, object);
  object->Release();  // LresultFromObject took its own reference
  // A failed HRESULT becomes 0, the answer for no object.
  return FAILED(result) ? 0 : result;
}

void RaiseAccessibleFocus(HWND__* window, int child) {
  // A negative child, no focused element, raises nothing; the id is child + 1, as in SetChild.
  if (child >= 0) NotifyWinEvent(EVENT_OBJECT_FOCUS, window, OBJID_CLIENT, child + 1);
}

void RaiseAccessibleDialogStart(HWND__* window) {
  NotifyWinEvent(EVENT_SYSTEM_DIALOGSTART, window, OBJID_WINDOW, CHILDID_SELF);
}
