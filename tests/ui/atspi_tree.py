"""What the AT-SPI scripts of the window tests share: walking the tree of
accessible objects and waiting for one to turn up."""
import sys
import time


def walk(acc):
    yield acc
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def wait_for(what, find, timeout=20, prefix=""):
    end = time.monotonic() + timeout
    while True:
        found = find()
        if found:
            return found
        if time.monotonic() > end:
            sys.exit(prefix + "timed out waiting for " + what)
        time.sleep(0.1)
