// What screen readers hear of our controls. A control that derives from
// AccessibleSource answers WM_GETOBJECT with AnswerGetObject: the system's standard
// accessible object for the window (role, state, value, location, children, actions as
// for any control of its class), with the name, description, role and state the
// control gives put in front. UI Automation reads the same object through its bridge.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace controls {

class AccessibleSource {
  public:
    // nullopt: the standard answer.
    virtual std::optional<std::wstring> AccessibleName() const { return std::nullopt; }
    virtual std::optional<std::wstring> AccessibleDescription() const { return std::nullopt; }
    virtual std::optional<long> AccessibleRole() const { return std::nullopt; }
    // Given the standard state bits, the state to report.
    virtual long AccessibleState(long standard) const { return standard; }

    // Simple children (list rows), numbered from 1, for controls whose standard object
    // does not list them everywhere. nullopt: the standard children.
    virtual std::optional<long> AccessibleChildCount() const { return std::nullopt; }
    virtual std::wstring AccessibleChildName(long /*child*/) const { return {}; }
    virtual long AccessibleChildRole(long /*child*/) const { return 0; }
    virtual long AccessibleChildState(long /*child*/) const { return 0; }

  protected:
    ~AccessibleSource() = default;
};

// The answer to WM_GETOBJECT for the window's client object (OBJID_CLIENT), or 0 for
// other objects, which the caller passes on to its default procedure. The object asks
// the control's AccessibleSource at every call, so it always tells the current caption
// and state, and falls back to the standard answers once the window is gone. `hwnd` is
// the control's own window, or a system window the control owns and answers for (a
// list box inside it): `source` must then be a Window.
LRESULT AnswerGetObject(HWND hwnd, const AccessibleSource& source, WPARAM wParam, LPARAM lParam);

// Tells screen readers that the name or the description of the window's client object
// changed (a find box's count of results, a clock's text).
void NotifyAccessibleChange(HWND hwnd, DWORD event);

// The state of a list box row (0-based) as the standard list item reports it: selectable
// and focusable, selected when it is the current row and focused too when the list has
// the focus, invisible and off screen when scrolled out of view.
long ListRowState(HWND list, int row);

}  // namespace controls
