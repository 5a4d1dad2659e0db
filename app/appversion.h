// Program name and version shown to the user.
#pragma once

#define KVO_APP_NAME "KalvoroIM"
