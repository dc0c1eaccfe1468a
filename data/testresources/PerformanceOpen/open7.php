<?php
// File 7 opened in one go with the others.
class Opened7
{
    public function name()
    {
        return "opened 7";
    }
}
