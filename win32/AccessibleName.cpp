/*
 * Answers a control's WM_GETOBJECT request with a wrapper around the system's own accessibility
 * object. SpeakAs hangs a heap-held shared pointer to the texts on the control as subclass data;
 * SpeakingProc then builds a new NamedAccessible at each request for the client object and gives
 * it a copy of that pointer. The wrapper takes name, description and value from the texts where
 * they apply and forwards the other IAccessible calls. The control's pointer is freed as its
 * window is destroyed, while wrappers still held by clients keep the texts alive through their own
 * copies.
 */
#include "AccessibleName.h"

#include <commctrl.h>
#include <oleacc.h>

#include <memory>
#include <utility>

namespace {

// A VT_I4 of 0 (CHILDID_SELF) means the control itself, and 1 means its first row. The type is
// tested first, because lVal has no meaning in a variant of another type.
bool IsSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The caller owns the BSTR and frees it with SysFreeString. An empty text still gives a valid,
// empty BSTR and S_OK, so a null after the allocation can only mean that memory ran out.
HRESULT Give(const std::wstring& text, BSTR* out)
{
    if (out == nullptr)
        return E_POINTER;
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

// The system's object for the control, with what Spoken gives in place of the names and the description.
class NamedAccessible final : public IAccessible
{
public:
    // Takes over the caller's reference to `standard` without an AddRef; the destructor gives it
    // back.
    NamedAccessible(HWND control, IAccessible* standard, std::shared_ptr<const Spoken> spoken)
        : control_(control), standard_(standard), spoken_(std::move(spoken))
    {
    }
    NamedAccessible(const NamedAccessible&) = delete;
    NamedAccessible& operator=(const NamedAccessible&) = delete;

    // IUnknown: this object answers for itself; what the system's object offers besides (its window, its
    // children's enumeration) is the system's.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (object == nullptr)
            return E_POINTER;
        // IDispatch must be answered here too: passed on, it would hand the client the system's
        // object, which knows nothing of Spoken.
        if (id == __uuidof(IUnknown) || id == __uuidof(IDispatch) || id == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        return standard_->QueryInterface(id, object);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(InterlockedIncrement(&references_)); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The new count is kept in a local, because references_ is gone once the object has
        // deleted itself.
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0)
            delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override { return standard_->GetTypeInfoCount(count); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override
    {
        return standard_->GetTypeInfo(index, locale, info);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID id, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override
    {
        return standard_->GetIDsOfNames(id, names, count, locale, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID id, LCID locale, WORD flags, DISPPARAMS* parameters,
                                     VARIANT* result, EXCEPINFO* exception, UINT* wrong) override
    {
        return standard_->Invoke(member, id, locale, flags, parameters, result, exception, wrong);
    }

    // IAccessible: the names and the description are Spoken's, everything else the system's.
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        if (IsSelf(child) && !spoken_->name.empty())
            return Give(spoken_->name, name);
        // Child ids start at 1 and rows at 0, so child 3 asks for rowName(2). No upper bound is
        // checked here: the callback has to cope with a row past the last one.
        if (child.vt == VT_I4 && child.lVal > 0 && spoken_->rowName && IsWindow(control_))
            return Give(spoken_->rowName(child.lVal - 1), name);
        return standard_->get_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        if (IsSelf(child) && !spoken_->description.empty())
            return Give(spoken_->description, description);
        return standard_->get_accDescription(child, description);
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override { return standard_->get_accParent(parent); }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override { return standard_->get_accChildCount(count); }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        return standard_->get_accChild(child, object);
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        // Called anew at each request, so the answer is the value of that moment. Unlike an empty
        // name or description, an empty result is given as it is and does not fall back to the
        // system's.
        if (IsSelf(child) && spoken_->value && IsWindow(control_))
            return Give(spoken_->value(), value);
        return standard_->get_accValue(child, value);
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return standard_->get_accRole(child, role);
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return standard_->get_accState(child, state);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return standard_->get_accHelp(child, help);
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) override
    {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return standard_->get_accKeyboardShortcut(child, shortcut);
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* children) override
    {
        return standard_->get_accSelection(children);
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return standard_->get_accDefaultAction(child, action);
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override
    {
        return standard_->accSelect(flags, child);
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override
    {
        return standard_->accLocation(left, top, width, height, child);
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override
    {
        return standard_->accNavigate(direction, start, end);
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override
    {
        return standard_->accHitTest(x, y, child);
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return standard_->accDoDefaultAction(child);
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT child, BSTR name) override
    {
        return standard_->put_accName(child, name);
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT child, BSTR value) override
    {
        return standard_->put_accValue(child, value);
    }

private:
    // Private, so that the object can end only through Release, never on the stack or by a delete
    // from outside.
    ~NamedAccessible() { standard_->Release(); }

    // Starts at 1 for the creator, which gives that reference up with its own Release.
    LONG references_ = 1;
    // Not owned; used only to ask whether the control still exists before a callback runs.
    HWND control_;
    IAccessible* standard_;
    // Shared with the control: a screen reader may keep the object after the control is gone, when the rows
    // are no longer asked for.
    std::shared_ptr<const Spoken> spoken_;
};

LRESULT CALLBACK SpeakingProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data)
{
    auto* spoken = reinterpret_cast<std::shared_ptr<const Spoken>*>(data);
    // OBJID_CLIENT is a negative 32-bit number (-4). In a 64-bit process lParam may carry it
    // without the sign extended, so it is cut to LONG before the comparison.
    if (message == WM_GETOBJECT && static_cast<LONG>(lParam) == OBJID_CLIENT) {
        IAccessible* standard = nullptr;
        // When this fails, the message falls through to DefSubclassProc and the control answers as
        // it would without the subclass.
        if (SUCCEEDED(CreateStdAccessibleObject(control, OBJID_CLIENT, __uuidof(IAccessible),
                                                reinterpret_cast<void**>(&standard)))) {
            auto* named = new NamedAccessible(control, standard, *spoken);
            // LresultFromObject takes the references it needs, so the creator's is dropped
            // straight after, whether it succeeded or not. Its result encodes the object for the
            // client and has to be returned unchanged.
            const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, named);
            named->Release();
            return result;
        }
    }
    if (message == WM_NCDESTROY) {
        // WM_NCDESTROY is the last message a window gets, so nothing needs the data afterwards.
        // The subclass goes first, so that it never holds a freed pointer, and the message still
        // travels on below.
        RemoveWindowSubclass(control, &SpeakingProc, 0);
        delete spoken;
    }
    return DefSubclassProc(control, message, wParam, lParam);
}

} // namespace

// Has to run on the thread that created the control, as SetWindowSubclass cannot subclass across
// threads.
void SpeakAs(HWND control, Spoken spoken)
{
    // Subclass data is a single pointer-sized number, so the shared_ptr itself is put on the heap
    // and its address passed. That outer allocation belongs to the window; the Spoken inside
    // belongs to everyone who holds a copy.
    SetWindowSubclass(control, &SpeakingProc, 0,
                      reinterpret_cast<DWORD_PTR>(
                          new std::shared_ptr<const Spoken>(std::make_shared<const Spoken>(std::move(spoken)))));
}
