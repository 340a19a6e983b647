/*
 * Fixes each stored variable's value name, key path and root when it is made.
 */
#include "settings/TRegistryVariable.h"

#include "settings/RegistryLocation.h"

TRegistryVariable::TRegistryVariable(const QString& valueName)
    : valueName_(valueName)
    , keyPath_(RegistryLocation::KeyPath())
    , rootKey_(QLatin1StringView(RegistryLocation::RegistryRoot))
{ }

TRegistryVariable::~TRegistryVariable() = default;
