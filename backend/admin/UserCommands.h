#pragma once
// `user add|list|deactivate|activate|set-password|set-role|link-employee`: who may log in,
// in which role (admin, clerk, or none: a user who takes the chains' steps), and which
// employee the user is, so that a chain's step naming that employee is the user's to take.

#include <QStringList>

namespace backend::admin {

int userCommand(const QStringList& arguments);

} // namespace backend::admin
