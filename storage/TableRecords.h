// TableRecords.h — the in-memory rows of the keyboard's database tables. Integers are 32-bit
// signed; texts are wide here and UTF-8 in the file. A new record has every integer 0 and every
// text empty. The meaning of the values belongs to the pages that use them.
#pragma once

#include "base/WideString.h"

/// One row of t_profile_data. `status` is 1 on the active profile.
struct ProfileData {
    int profile = 0;
    WideString name;
    WideString app;
    int type = 0;
    int status = 0;
};

/// One row of t_key_macro_data: the function given to one key of one profile and Fn layer.
struct KeyMacroData {
    int key_id = 0;
    int profile = 0;
    int fn_layer = 0;
    int key_code = 0;
    int layout_value = 0;
    WideString layout_desc;
    int macro_type = 0;
    int macro_value = 0;
    int macro_value2 = 0;
    int macro_value3 = 0;
    WideString macro_desc;
};

/// One row of t_key_otherdata; its row id (`macro_value`) is what the insert returns.
struct KeyOtherData {
    WideString macro_desc;
    WideString param;
    int type = 0;
};

/// One row of t_light_data: the settings of one light mode.
struct LightData {
    int light_id = 0;
    int profile = 0;
    WideString name;
    int mode = 0;
    int brightness = 0;
    int speed = 0;
    int direction = 0;
    int colorful = 0;
    int colorindex = 0;
    int color_value = 0;
    int config_func = 0;
    int reserved = 0;
    int status = 0;
};

/// One row of t_key_light_data: the colour (0x00BBGGRR) of one key.
struct KeyLightData {
    int keylight_id = 0;
    int profile = 0;
    int light_id = 0;
    int key_code = 0;
    int key_rgb = 0;
};

/// One row of t_macro_data: a macro's header.
struct MacroData {
    int macro_id = 0;
    WideString name;
    int link_count = 0;
    int play_times = 0;
    int delay_type = 0;
    int delay_time = 0;
};

/// One row of t_macrorecord: one step of a macro.
struct MacroRecord {
    int record_id = 0;
    int macro_id = 0;
    int type = 0;
    int record_index = 0;
    int value = 0;
    int delay_time = 0;
    WideString desc;
};

/// The one row of t_musiclayer_data (its `sel` column is not loaded).
struct MusicLayerData {
    int layer_id = 0;
    int profile = 0;
    WideString name;
    int deviceindex = 0;
    int foremode = 0;
    int fore_amplitude = 0;
    int backmode = 0;
    int backb_right = 0;
};
