"""Picture families; importing this package registers every picture."""

from . import common  # noqa: F401
