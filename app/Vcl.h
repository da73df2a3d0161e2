// Our thin layer over Qt 6 Widgets: the few pieces of a desktop component library that the
// window uses, under the names the program knows them by.
#pragma once

#include "app/VclApplication.h"
#include "app/VclBoxes.h"
#include "app/VclControls.h"
#include "app/VclDialogs.h"
#include "app/VclMemo.h"
