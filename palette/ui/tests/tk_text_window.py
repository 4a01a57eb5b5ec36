#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# A text window of another program and another toolkit: a Tk entry holding the given text. It
# reports its text on standard output after every change, one percent-encoded line each.
# Usage: tk_text_window.py TITLE TEXT [read-only]
import sys
import tkinter
import urllib.parse

title, text = sys.argv[1], sys.argv[2]
root = tkinter.Tk()
root.title(title)
entry = tkinter.Entry(root, width=60)
entry.insert(0, text)
if sys.argv[3:] == ["read-only"]:
    entry.configure(state="readonly")
entry.pack()
entry.focus_set()
reported = None


def report():
    global reported
    if entry.get() != reported:
        reported = entry.get()
        print("text " + urllib.parse.quote(reported), flush=True)
    root.after(20, report)


report()
print("ready", flush=True)
root.mainloop()
