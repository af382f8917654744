"""Picture families; importing this package registers every picture."""

from . import common, main_page, selection  # noqa: F401
