#pragma once

#include <QString>

namespace vornsys {

// Shows a modal warning box with a single OK button; returns when the user closed it.
void showWarningMessage(QString const& message, QString const& title);

}  // namespace vornsys
