#pragma once
// Date edit: "99/99/9999" entry with a calendar that drops down (button, F4 or Alt+Down). An
// empty edit reads 0; a typed text that is not a date reads 0 too and is refused by
// CheckValidDate. OnChange runs for the operator's edits and picks, not for SetDate.

#include "platform/TFocusContainer.h"

#include <QColor>
#include <QLineEdit>

namespace shell {

class TCalendarPopup;

class TDateEditPlus : public QLineEdit, public platform::TFocusContainer
{
    Q_OBJECT
public:
    explicit TDateEditPlus(QWidget *parent = nullptr);

    double GetDate() const;          // days from 30/12/1899; 0 when empty or not a date
    void SetDate(double value);      // 0 clears
    bool IsEmpty() const;
    // Shows "'<texto>' não é uma data válida." and raises the abort exception when something
    // is typed that is not a whole calendar date.
    void CheckValidDate() const;

    // Kept for the callers' shape: only dates are entered, so no time is ever stored.
    bool SaveTime() const { return m_saveTime; }
    void SetSaveTime(bool saveTime) { m_saveTime = saveTime; }

    void DropDown();                 // opens the calendar on the typed date (or today)
    // Colour of a complete, valid date (blue unless told otherwise); a bad one shows red.
    QColor ValidDateColor() const { return m_validDateColor; }
    void SetValidDateColor(const QColor &color);

    platform::TNotifyEvent OnChange;

private:
    void showValidity();
    void picked(const QDate &date);

    TCalendarPopup *m_popup = nullptr;
    bool m_saveTime = false;
    QColor m_validDateColor = Qt::blue;
};

} // namespace shell
