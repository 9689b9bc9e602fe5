// MacroRecordRows.h — a macro's record as the macro tests write it: its type, value, delay and
// description, the rest left to the database.
#pragma once

#include "storage/TableRecords.h"

inline MacroRecord Record(int type, int value, int delay, const WideString& desc) {
    MacroRecord record;
    record.type = type;
    record.value = value;
    record.delay_time = delay;
    record.desc = desc;
    return record;
}
