#include "server/rtask.h"

int16_t rtaskinst::execRemoteMessage(COMMmsgInfo*) { return kErrNoRemoteTasks; }
