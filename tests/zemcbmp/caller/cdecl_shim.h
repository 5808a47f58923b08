/* SPDX-License-Identifier: MIT */
/* Included before handles.cc for the cdecl build of the DLL: Windows' headers as they are, then
 * __stdcall defined away, so that only zemcbmp.h's handle entry points become cdecl. */
#include <windows.h>
#undef __stdcall
#define __stdcall
