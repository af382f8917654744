"""Picture families; importing this package registers every picture."""

from . import common, loading, main_page, selection, sparkles  # noqa: F401
