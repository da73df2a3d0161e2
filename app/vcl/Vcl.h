// Our thin layer over Qt 6 Widgets: the few pieces of a desktop component library that the
// window uses, under the names the program knows them by.
#pragma once

#include "app/vcl/Dialogs.h"
#include "app/vcl/TApplication.h"
#include "app/vcl/TBitBtn.h"
#include "app/vcl/TMemo.h"
#include "app/vcl/TMessageBox.h"
