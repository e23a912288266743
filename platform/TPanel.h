#pragma once
// Panel: a frame grouping controls, with enter/exit events for the focus moving in and out.

#include "TFocusContainer.h"

#include <QFrame>

namespace platform {

class TPanel : public QFrame, public TFocusContainer
{
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent = nullptr);
};

} // namespace platform
