// Program name and version shown to the user, and where its maker is found.
#pragma once

#define KVO_APP_NAME "KalvoroIM"
#define KVO_APP_VERSION "1.0"
#define KVO_MAKER_NAME "Kalvoro"
#define KVO_MAKER_URL "https://kalvoro.example/"
