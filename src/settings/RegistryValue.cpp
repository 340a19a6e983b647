/*
 * Factories that build a value of one kind with its matching field set.
 */
#include "settings/RegistryValue.h"

RegistryValue RegistryValue::Dword(std::uint32_t number)
{
    RegistryValue v;
    v.Kind = Type::Dword;
    v.Number = number;
    return v;
}

RegistryValue RegistryValue::String(const QString& text)
{
    RegistryValue v;
    v.Kind = Type::String;
    v.Text = text;
    return v;
}
