"""Picture families; importing this package registers every picture."""

from . import common, main_page  # noqa: F401
