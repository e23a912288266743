#pragma once
// Marks what the library exports: the entries and globals the host and the dialogs reach by
// name. Everything else is compiled with hidden visibility.
//
//   FCM_EXPORT void IniProc();
//   FCM_EXPORT bool boIdCriado = false;   // a global needs its initialiser: with C linkage
//                                         // and no initialiser it is only a declaration

#define FCM_EXPORT extern "C" __attribute__((visibility("default")))
