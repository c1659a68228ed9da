#pragma once
/// Included by the generated source of the package "Koro" only, before its functions: it routes the generated
/// code's string and object handling through the package, so that every function taking a name or a text also
/// takes a name value, and objects reach scripts by identity.

#include "engine/script/ScriptBinding.h"
#include "script/ScriptPackage.h"

#define tolua_isstring ::Koro::ScriptPackage::isString
#define tolua_tostring ::Koro::ScriptPackage::toString
#define tolua_pushusertype ::Koro::ScriptPackage::pushUserType
