// Pictures of the window: 16 x 16 for the buttons, 32 x 32 for the application, 16 colours.
#pragma once

namespace app {

extern const char* const kRunPicture[];
extern const char* const kOpenPicture[];
extern const char* const kSavePicture[];
extern const char* const kStopPicture[];
extern const char* const kAppIcon[];
extern const char* const kAppIcon48[];

} // namespace app
