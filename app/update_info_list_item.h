#pragma once
// One line of the settings window's update list ("UpdateInfoListItemUI"),
// built from its own skin file: a component's name, versions and state, why
// the service gave no answer for it, the button that opens the page where an
// update can be had, and the progress bar an updating program fills.
#include "update/update_check_run.h"

#include <QString>

class QAbstractButton;
class QLabel;
class QProgressBar;
class QWidget;

class CUpdateInfoListItemUI {
public:
    static constexpr const char* kSkin = "XML/CustomControlXML/device_Update_list_item.xml";

    // Builds the line under parent; IsUsable() tells whether the skin had it.
    CUpdateInfoListItemUI(const q31::update::UpdateListLine& line, QWidget* parent);

    bool IsUsable() const { return m_root != nullptr; }
    QWidget* Root() const { return m_root; }
    const q31::update::UpdateListLine& Line() const { return m_line; }
    int State() const { return m_line.state; }
    // Shows the line; the link button only where the line has an update and a link.
    void SetLine(const q31::update::UpdateListLine& line);
    void SetState(int state);
    // Clamped to 0..100.
    void SetProgress(int percent);
    int Progress() const;
    // Up to date with what it was offered: the available version is now the installed one.
    void MarkUpdated();
    // Opens the line's link in the desktop's browser; false when it has none.
    bool OpenLink() const;
    QAbstractButton* LinkButton() const { return m_link; }

private:
    void ShowState();

    q31::update::UpdateListLine m_line;
    QWidget* m_root = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_installed = nullptr;
    QLabel* m_available = nullptr;
    QLabel* m_state = nullptr;
    QAbstractButton* m_link = nullptr;
    QProgressBar* m_progress = nullptr;
};

// The language id of a line state's text; empty outside 0..8.
QString UpdateStateTextId(int state);
// The language id that says why a line got no answer; empty for none.
QString UpdateFailureTextId(q31::update::UpdateFailure failure);
