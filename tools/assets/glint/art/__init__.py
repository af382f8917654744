"""Picture families; importing this package registers every picture."""

from . import common, loading, main_page, selection, sparkles  # noqa: F401
from . import dressup, dressup_clothes  # noqa: F401
from . import reception, reception_items  # noqa: F401
from . import bedroom, bedroom_shared  # noqa: F401
from . import pool  # noqa: F401
from . import laundry, laundry_dry  # noqa: F401
from . import bathroom, bathroom_items  # noqa: F401
