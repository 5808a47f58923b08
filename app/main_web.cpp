// SPDX-License-Identifier: MIT
// The program in a web browser: the window on DOM elements (platform/web), started by the page
// (app/web/demo.js) once the browser has decoded the pictures. The window lives as long as the
// page; after main() returns, the browser's event loop delivers the user's input.
#include "frmdemo.h"

int main() {
    auto *form = new frmDemo;  // never deleted: the page's lifetime is the program's
    form->Load();
    form->show();
    return 0;
}
