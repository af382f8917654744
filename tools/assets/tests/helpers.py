import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
REPO = os.path.dirname(os.path.dirname(TOOL))
ASSETS = os.path.join(REPO, "assets")
sys.path.insert(0, TOOL)


def asset(rel: str) -> str:
    return os.path.join(ASSETS, rel)


def read(rel: str) -> bytes:
    with open(asset(rel), "rb") as f:
        return f.read()
